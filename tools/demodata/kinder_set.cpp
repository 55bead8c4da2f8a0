// The kindergarten's demo files: message files with our own texts and the
// music as a short tone.
#include "tools/demodata/kinder_set.h"

#include "tools/demodata/kinder_rooms_set.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

// Builds the kindergarten's common and corridor messages and writes them for six language letters
// into two folders, then the room files and the music. The common list starts as numbered lines
// and is partly overwritten, last of all by KinderClassroomTexts. WriteKinderFiles also calls
// WriteKinderRoomFiles, so one call covers the classroom songs and the fortune teller, and a
// failure anywhere skips the writes after it.
MessageTexts KinderWholeMessages(char letter) {
    const std::string tag = LanguageTag(letter);
    MessageTexts texts;
    // Fills every number first: the assignments below index straight into the list, and
    // KinderClassroomTexts drops lines past its end.
    for (int n = 0; n < kKinderWholeMessages; ++n)
        texts.push_back(tag + "school " + std::to_string(n) + ".");
    // Message 9 and 10 make one two-line text (entry 9 goes on to entry 10).
    texts[9] = tag + "Welcome to the school.";
    texts[10] = tag + "Look around!";
    texts[204] = tag + "Your friend is called <N.";
    texts[205] = tag + "Take good care of it.";
    KinderClassroomTexts(texts, tag);
    return texts;
}

// Places 0 to 5 are the doors, 6 the notice board, 7 its title, 8 and 9 the body pages; the order
// is the numbering.
MessageTexts KinderCorridorMessages(char letter) {
    const std::string tag = LanguageTag(letter);
    return {tag + "Principal",       tag + "Health room", tag + "Classroom",
            tag + "Black market",    tag + "Fortune teller", tag + "Way out",
            tag + "Notice board",    tag + "NOTICE",
            tag + "Bring your friend to lessons and learn together.",
            tag + "The rooms open all day. Mind the black market!"};
}

bool WriteKinderFiles(const std::string& gdRoot) {
    static const char kLetters[] = "jefsgi";
    bool ok = true;
    for (const char* l = kLetters; ok && *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"})
            ok = ok &&
                 WriteFile(gdRoot + folder + "msgVobiKinWhole_" + *l + ".prs", MessageFile(KinderWholeMessages(*l))) &&
                 WriteFile(gdRoot + folder + "MsgAlKinderCo_" + *l + ".prs", MessageFile(KinderCorridorMessages(*l)));
    constexpr int kRate = 48000;
    ok = ok && WriteKinderRoomFiles(gdRoot);
    return ok && WriteFile(gdRoot + "ADX/vobi_k_m.adx", AdxEncode(SoundTone(523.0, kRate, 2, kRate, 0.2), 2, kRate, 0, kRate));
}

} // namespace demodata
