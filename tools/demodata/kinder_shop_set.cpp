// The kindergarten rooms' demo message files: our own texts.
#include "tools/demodata/kinder_shop_set.h"

namespace demodata {

namespace {

// Builds the message lists of the shop, its items, the principal's room and the health room, and
// writes the four files for each language letter and folder. Three of the lists start from
// Numbered, which gives each message a line showing its own number, and then replace chosen places
// with real sentences; the item list is filled by its own loop. A place left alone therefore shows
// its number on screen. WriteKinderShopRoomFiles stops writing at the first failure and returns
// false.
std::string Tag(char letter) { return LanguageTag(letter); }

// The count fixes the list's size, and the callers assign by plain index, so it must exceed the
// highest number they set.
MessageTexts Numbered(char letter, int count, const char* what) {
    MessageTexts texts;
    for (int n = 0; n < count; ++n)
        texts.push_back(Tag(letter) + what + " " + std::to_string(n) + ".");
    return texts;
}

} // namespace

MessageTexts KinderShopMessages(char letter) {
    const std::string t = Tag(letter);
    // Numbers 0, 4, 5 and 22 are not replaced below and keep their numbered line, such as "shop
    // 4." after the tag.
    MessageTexts m = Numbered(letter, 30, "shop");
    m[1] = t + "Psst. Over here.";
    m[2] = t + "Rare goods, fair prices.";
    m[3] = t + "Take a look.";
    m[6] = t + "Buy";
    m[7] = t + "Buy it";
    m[8] = t + "Sell";
    m[9] = t + "Sell it";
    m[10] = t + "No";
    m[11] = t + "Leave";
    m[12] = t + "New goods came in today.";
    m[13] = t + "Come back soon for more.";
    m[14] = t + "See you.";
    m[15] = t + "Up and down to choose.";
    m[16] = t + "That is %d rings.";
    // The %d and %s stay in the file as written, since the room puts in the value; a new wording
    // must keep the same marks.
    m[17] = t + "%s, then?";
    m[18] = t + "Thank you! It goes to your garden.";
    m[19] = t + "You need more rings.";
    m[20] = t + "Only %d things can wait for delivery.";
    m[21] = t + "Your garden has no room for it.";
    m[23] = t + "I do not trade in that.";
    m[24] = t + "I pay %d rings for it.";
    m[25] = t + "A deal.";
    m[26] = t + "Want to sell that?";
    m[27] = t + "Maybe next time.";
    m[28] = t + "You hold nothing to sell.";
    // Clears the numbered line "shop 29." together with its tag, so the message is truly empty.
    m[29] = std::string(); // no follow-up
    return m;
}

MessageTexts KinderItemMessages(char letter) {
    const std::string t = Tag(letter);
    MessageTexts m;
    // Names and descriptions share one list: 1 to 60 are names, 61 to 98 descriptions, and 0 is
    // empty.
    for (int n = 0; n < 99; ++n)
        m.push_back(n == 0 ? std::string() : t + (n <= 60 ? "Item " : "About item ") + std::to_string(n));
    const char* seeds[7] = {"Sun seed",  "Moon seed", "Star seed", "Leaf seed",
                            "Bell seed", "Cone seed", "Drop seed"};
    // The seeds take 29 to 35 and the fruit below 36 to 43, so a longer seed list would run into
    // the fruit.
    for (int i = 0; i < 7; ++i)
        m[29 + i] = t + seeds[i];
    const char* fruit[8] = {"Red fruit",    "Blue fruit",  "Round fruit", "Long fruit",
                            "Square fruit", "Heart fruit", "Gold fruit",  "Odd fruit"};
    for (int i = 0; i < 8; ++i)
        m[36 + i] = t + fruit[i];
    m[67] = t + "Grows into a tall tree.";
    return m;
}

MessageTexts KinderPrincipalMessages(char letter) {
    const std::string t = Tag(letter);
    MessageTexts m = Numbered(letter, 190, "lecture line");
    // Each number is where a title stands, and the messages up to the next title are that topic's
    // body: "Topic 1" is message 0 with body 1 to 3, "Topic 2" is message 4. The last title, 182,
    // ends the talk and is followed by the room's own lines from 183.
    const int titles[28] = {0,  4,  8,  14, 17, 21, 30, 36,  38,  43,  46,  50,  53,  58,
                            61, 64, 68, 72, 78, 84, 87, 140, 147, 154, 158, 163, 173, 182};
    for (int i = 0; i < 28; ++i)
        m[static_cast<std::size_t>(titles[i])] =
            t + (i == 27 ? std::string("That is all") : "Topic " + std::to_string(i + 1));
    m[2] = std::string(); // an empty line inside a body is skipped
    m[183] = t + "Listen";
    m[184] = t + "Leave";
    m[185] = t + "Hear about the little ones.";
    m[186] = t + "Back to the corridor.";
    m[187] = t + "Welcome. I am the principal.";
    m[188] = t + "Shall I tell you something?";
    m[189] = t + "Choose a topic.";
    return m;
}

MessageTexts KinderHealthMessages(char letter) {
    const std::string t = Tag(letter);
    MessageTexts m = Numbered(letter, 135, "health");
    m[0] = t + "Chart";
    m[1] = t + "Examine";
    m[2] = t + "Leave";
    m[65] = t + "Age %d minutes";
    m[66] = t + "Weight %d";
    // Three numbers go into this one line, so all three marks must stay.
    m[67] = t + "%d / %d / %d";
    m[68] = t + "%d to go";
    m[69] = t + "%d past";
    m[71] = t + "Top of the class";
    m[107] = t + "Hello, I am the doctor.";
    m[108] = t + "What can I do?";
    m[109] = t + "Bring me a friend to look at.";
    m[110] = t + "An egg! Let it hatch first.";
    m[111] = t + "Hm, that is not a patient.";
    m[112] = t + "Stay healthy!";
    m[113] = t + "Diagnosis";
    m[132] = t + "Here is the chart.";
    m[134] = t + "All healthy!";
    return m;
}

bool WriteKinderShopRoomFiles(const std::string& gdRoot) {
    static const char kLetters[] = "jefsgi";
    bool ok = true;
    for (const char* l = kLetters; ok && *l; ++l)
        for (const char* folder : {"Message/", "MessageK/"}) {
            const std::string at = gdRoot + folder;
            const std::string suffix = std::string("_") + *l + ".prs";
            // The chain ends at the first file that fails, and the flag then ends the letter loop
            // too.
            ok = ok && WriteFile(at + "MsgAlKinderBl" + suffix, MessageFile(KinderShopMessages(*l))) &&
                 WriteFile(at + "MsgAlItem" + suffix, MessageFile(KinderItemMessages(*l))) &&
                 WriteFile(at + "MsgAlKinderPr" + suffix, MessageFile(KinderPrincipalMessages(*l))) &&
                 WriteFile(at + "MsgAlKinderHe" + suffix, MessageFile(KinderHealthMessages(*l)));
        }
    return ok;
}

} // namespace demodata
