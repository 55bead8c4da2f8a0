// The classroom's and the fortune teller's demo texts, our own, and the six
// classroom songs as short tones.
#include "tools/demodata/kinder_rooms_set.h"

#include "tools/demodata/message_writer.h"
#include "tools/demodata/sound_writer.h"

namespace demodata {

namespace {

// Supplies the classroom's lines, the fortune teller's messages and names, and six songs told
// apart by pitch. The classroom's lines have no file here: KinderClassroomTexts lays them through
// Put over a list its caller has already filled, and Put drops a number outside that list instead
// of growing it. The fortune teller's texts are whole lists that WriteKinderRoomFiles packs and
// writes itself, stopping at the first failure. KinderNameBytes is shared with the karate stage's
// name files.
void Put(MessageTexts& texts, int message, const std::string& text) {
    if (message >= 0 && message < static_cast<int>(texts.size())) texts[static_cast<std::size_t>(message)] = text;
}

} // namespace

// The list must have its full size before this call, since a line that does not fit is lost
// without a sign. The highest number used is 242, so 243 messages are the least that take every
// line.
void KinderClassroomTexts(MessageTexts& texts, const std::string& tag) {
    // Messages by the entries that name them (see the common entry table).
    Put(texts, 100, tag + "Welcome to class. What will you do?"); // entry 65
    Put(texts, 101, tag + "Join today's lesson.");                // 66
    Put(texts, 118, tag + "See the students in class.");          // 83
    Put(texts, 115, tag + "The class is full.");                  // 80
    Put(texts, 126, tag + "Choose a student.");                   // 91
    // Messages 177 and 178 make one sentence over two lines, as 241 and 242 do below; change them
    // together.
    Put(texts, 177, tag + "Bring a friend in your arms,");        // 121
    Put(texts, 178, tag + "not an egg.");                         // 122
    Put(texts, 241, tag + "Your hands are full:");                // 135
    Put(texts, 242, tag + "it went home to the garden.");         // 136
    Put(texts, 116, tag + "Sorry, all four seats are taken.");    // 81
    Put(texts, 103, tag + "Join today's lesson?");                // 68
    Put(texts, 123, tag + "See the students?");                   // 88
    Put(texts, 107, tag + "It knows this lesson already.");       // 72
    Put(texts, 111, tag + "It learned this lesson before.");      // 76
    Put(texts, 113, tag + "It has finished the whole course.");   // 78
    Put(texts, 109, tag + "It has done every step already.");     // 74
    Put(texts, 120, tag + "Enrolled! Come back later.");          // 85
    Put(texts, 128, tag + "The lesson is not over yet.");         // 93
    Put(texts, 204, tag + "Well done! It learned <L.");           // 95
    Put(texts, 205, tag + "Take it home.");                       // 96
    Put(texts, 229, tag + "LESSON OF THE DAY");                   // 118
    Put(texts, 231, tag + "STUDENTS");                            // 120
    Put(texts, 157, tag + "Lesson");                              // 126
    Put(texts, 158, tag + "Students");                            // 127
    // The lessons' names: entries 99 to 111, 114 and 115.
    static const int kNameMessages[15] = {210, 209, 212, 211, 213, 215, 220, 222, 216, 221, 219, 218, 217, 225, 214};
    // The table turns a lesson's place into its message number, and those numbers are out of
    // order: place 0 writes "Lesson 0" to message 210 and place 1 writes "Lesson 1" to 209. Places
    // 13 and 14 are the song and dance steps, in messages 225 and 214.
    for (int i = 0; i < 15; ++i)
        Put(texts, kNameMessages[i], tag + (i < 13 ? "Lesson " + std::to_string(i) : i == 13 ? "Song steps" : "Dance steps"));
}

// A message's number is its place in this list, so a line put in or taken out shifts all that
// follow. Repeated lines, such as 6 and 8, each hold a number of their own. Yes and No are 31 and
// 32 and carry no language tag.
MessageTexts KinderFortuneMessages(char letter) {
    const std::string t = LanguageTag(letter);
    return {t + "Welcome, traveller.",
            t + "I read the stars.",
            t + "Let me see your friend.",
            t + "This one has a name already.",
            t + "Shall I find it another?",
            t + "A little one without a name!",
            t + "Let me find one.",
            t + "Grown up, and still no name!",
            t + "Let me find one.",
            t + "An egg! Too soon to tell.",
            t + "Come back with a friend.",
            t + "The crystal clouds...",
            t + "...and clears.",
            t + "I see it!",
            t + "Its name is %s.",
            t + "From now on it is %s.",
            t + "A fine name.",
            t + "Not to your liking?",
            t + "Shall I look again?",
            t + "Again, then.",
            t + "Or write one yourself?",
            t + "So it is %s?",
            t + "Written in the stars.",
            t + "Farewell, %s.",
            t + "Good luck, %s.",
            t + "Be well, %s.",
            t + "Come again.",
            t + "Bring a friend next time.",
            t + "Farewell.",
            t + "As you wish.",
            t + "Farewell.",
            "Yes",
            "No"};
}

// Each character moves down by 0x20, so 'A' (65) becomes 33 and 'a' (97) becomes 65. A space would
// become 0, which ends a name in a zero-terminated file, so it takes 95 instead. Characters below
// 0x20 have no place in this mapping.
std::string KinderNameBytes(const std::string& plain) {
    std::string out;
    for (const char c : plain)
        out += c == ' ' ? static_cast<char>(95) : static_cast<char>(c - 0x20);
    return out;
}

// The names carry no language tag, which would use up letters and change the name itself.
MessageTexts KinderFortuneNames() {
    return {KinderNameBytes("Momo"), KinderNameBytes("Pip"), KinderNameBytes("Kiki"), KinderNameBytes("Taro"),
            KinderNameBytes("Lumi"), KinderNameBytes("Bobo"), KinderNameBytes("Sunny")};
}

bool WriteKinderRoomFiles(const std::string& gdRoot) {
    static const char kLetters[] = "jefsgi";
    bool ok = true;
    for (const char* folder : {"Message/", "MessageK/"}) {
        for (const char* l = kLetters; ok && *l; ++l)
            ok = WriteFile(gdRoot + folder + "MsgAlKinderFo_" + *l + ".prs", MessageFile(KinderFortuneMessages(*l)));
        // The name list is the same for both letters, and only j and e get a file, unlike the six
        // languages of the messages above.
        for (const char* l : {"j", "e"})
            ok = ok && WriteFile(gdRoot + folder + "MsgAlKinderFoName_" + l + ".prs", MessageFile(KinderFortuneNames()));
    }
    constexpr int kRate = 48000;
    static const char* const kSongs[6] = {"hero1", "hero2", "hero3", "dark1", "dark2", "dark3"};
    // The songs climb in steps of 44 Hz, from 392 for hero1 to 612 for dark3, so that each can be
    // told by ear.
    for (int i = 0; ok && i < 6; ++i)
        ok = WriteFile(gdRoot + "ADX/vobi_k_sing_" + kSongs[i] + ".adx",
                       AdxEncode(SoundTone(392.0 + 44.0 * i, kRate / 2, 2, kRate, 0.2), 2, kRate));
    return ok;
}

} // namespace demodata
