/* The kart race menu's karts: the table "player00" (a row a driver c and kart
 * v at c + 6 v {a word, its icon part, its model, four statistics of 0 to
 * 10}), each kart a box of its driver's colour (the special karts longer and
 * lighter), the menu's light model (a low plate under the kart) and the two
 * model texture lists, "texlist_cartData_kartRace" for the karts and
 * "texlist_kartExModel_kartRace" for the special karts. Our own values: each
 * driver leans one way, the special karts a little further. Included by
 * data_dll.c after the placeholder boxes. */

#define KART_BOX(n, argb, long) PH_BOX(kartrace_kart##n, argb, 4.0f, 0.0f, 3.0f, long); \
    PH_NODE(object_kartrace_kart##n, kartrace_kart##n)
KART_BOX(0, 0xFFD03030u, 6.0f);
KART_BOX(1, 0xFF3050D0u, 6.0f);
KART_BOX(2, 0xFFE0A020u, 6.0f);
KART_BOX(3, 0xFF30A040u, 6.0f);
KART_BOX(4, 0xFFA040C0u, 6.0f);
KART_BOX(5, 0xFF20B0B0u, 6.0f);
KART_BOX(6, 0xFFF06060u, 7.5f);
KART_BOX(7, 0xFF6080F0u, 7.5f);
KART_BOX(8, 0xFFF0C060u, 7.5f);
KART_BOX(9, 0xFF60D070u, 7.5f);
KART_BOX(10, 0xFFC070E0u, 7.5f);
KART_BOX(11, 0xFF60D0D0u, 7.5f);
#undef KART_BOX
PH_BOX(kartrace_kartlight, 0xFF404048u, 9.0f, -0.5f, 0.0f, 9.0f);
PH_NODE(object_kartrace_kartlight_kartlight, kartrace_kartlight);

typedef struct DemoKartRow {
    int32_t word;
    int32_t icon;
    DEMO_PTR(DemoObject) model;
    uint8_t statistics[4];
} DemoKartRow;
EXPORT DemoKartRow player00[12] = {
    {0, 12, &object_kartrace_kart0, {8, 5, 4, 5}},  {0, 13, &object_kartrace_kart1, {6, 7, 5, 4}},
    {0, 14, &object_kartrace_kart2, {5, 6, 7, 4}},  {0, 15, &object_kartrace_kart3, {5, 4, 4, 9}},
    {0, 16, &object_kartrace_kart4, {6, 5, 5, 7}},  {0, 17, &object_kartrace_kart5, {5, 8, 6, 3}},
    {0, 20, &object_kartrace_kart6, {9, 6, 4, 5}},  {0, 21, &object_kartrace_kart7, {7, 8, 5, 4}},
    {0, 22, &object_kartrace_kart8, {6, 7, 8, 4}},  {0, 23, &object_kartrace_kart9, {6, 5, 4, 10}},
    {0, 24, &object_kartrace_kart10, {7, 6, 5, 8}}, {0, 25, &object_kartrace_kart11, {6, 9, 7, 3}},
};

static DemoTexName texlist_cartData_kartRace_names[1] = {{"cartdata_0", 0, 0}};
EXPORT DemoTexList texlist_cartData_kartRace = {texlist_cartData_kartRace_names, 1};
static DemoTexName texlist_kartExModel_kartRace_names[1] = {{"kartexmodel_0", 0, 0}};
EXPORT DemoTexList texlist_kartExModel_kartRace = {texlist_kartExModel_kartRace_names, 1};
