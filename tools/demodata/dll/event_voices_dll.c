/* The program's event voice table: {voice number, clip} rows ended by -1,
 * a voice number being an event's voice cue + the event x 1000 and a clip a
 * file of the voice archive (the demo archive holds three: a tone, noise and
 * an AHX tone). Every demo event speaks its voice 1 halfway through
 * (tools/demodata/textures/demo_events_writer.cpp). Included at the end of
 * data_dll.c. */

typedef struct DemoVoicePair {
    int32_t number;
    int32_t clip;
} DemoVoicePair;

EXPORT DemoVoicePair event_voice_table[] = {
    {0 * 1000 + 1, 0},   /* event 0, the first story's opening */
    {50 * 1000 + 1, 1},  /* event 50, after stage 03 */
    {100 * 1000 + 1, 2}, /* event 100, the second story's opening */
    /* the second story's scenes between its stages, in its order */
    {101 * 1000 + 1, 0},
    {102 * 1000 + 1, 1},
    {103 * 1000 + 1, 2},
    {150 * 1000 + 1, 0},
    {105 * 1000 + 1, 1},
    {106 * 1000 + 1, 2},
    {107 * 1000 + 1, 0},
    {151 * 1000 + 1, 1},
    {109 * 1000 + 1, 2},
    {152 * 1000 + 1, 0},
    {111 * 1000 + 1, 1},
    {112 * 1000 + 1, 2},
    {113 * 1000 + 1, 0},
    {116 * 1000 + 1, 1},
    {118 * 1000 + 1, 2},
    {119 * 1000 + 1, 0},
    {153 * 1000 + 1, 1},
    {120 * 1000 + 1, 2},
    {154 * 1000 + 1, 0},
    {122 * 1000 + 1, 1},
    {123 * 1000 + 1, 2},
    {124 * 1000 + 1, 0},
    {126 * 1000 + 1, 1},
    {127 * 1000 + 1, 2},
    {128 * 1000 + 1, 0},
    {129 * 1000 + 1, 1},
    {130 * 1000 + 1, 2},
    {131 * 1000 + 1, 0},
    {361 * 1000 + 1, 0}, /* event 361, the attract event */
    {-1, -1},
};
