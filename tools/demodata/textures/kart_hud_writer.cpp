// The kart race's "course" pictures (see kart_hud_writer.h): the HUD sheet
// lettered in the 3 x 5 pixel font, each word with a dark shadow a pixel
// down and right so that it reads over the sky and the road alike.
#include "tools/demodata/textures/kart_hud_writer.h"

#include "tools/demodata/dll/cart_course_dll.h"
#include "tools/demodata/textures/menu_canvas.h"

namespace demodata {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kYellow = 0xFFFFD840u;
constexpr std::uint32_t kShadow = 0xFF181828u;
constexpr std::uint32_t kBanner = 0xFFE06018u;
constexpr std::uint32_t kBannerEdge = 0xFFFFA048u;
constexpr std::uint32_t kBannerBack = 0xFF202048u;
constexpr std::uint32_t kPlate = 0xA0203060u;
constexpr std::uint32_t kDots[3] = {0xFFFF4040u, 0xFF40FF40u, 0xFF4080FFu};
constexpr std::int32_t kFirstId = 7810; // to 7814; no other demo picture uses these ids
constexpr std::int32_t kObjectModelsId = kFirstId + 3;

// The sheet's rows: the labels and the small parts from the top, the banner's
// bars at 50, the digits at 88, the place numerals at 112, their suffixes at
// 152, the three dots at 168.
constexpr KartHudRect kRects[kKartHudSheetParts] = {
    {0, 0, 61, 14},      {61, 0, 124, 14},     {124, 0, 167, 14},    {167, 0, 228, 14},   {0, 14, 51, 25},
    {0, 50, 253, 69},    {0, 69, 253, 88},     {0, 88, 20, 112},     {20, 88, 40, 112},   {40, 88, 60, 112},
    {60, 88, 80, 112},   {80, 88, 100, 112},   {100, 88, 120, 112},  {120, 88, 140, 112}, {140, 88, 160, 112},
    {160, 88, 180, 112}, {180, 88, 200, 112},  {51, 14, 80, 43},     {0, 152, 32, 168},   {32, 152, 64, 168},
    {64, 152, 96, 168},  {96, 152, 128, 168},  {0, 112, 32, 152},    {32, 112, 64, 152},  {64, 112, 96, 152},
    {96, 112, 128, 152}, {128, 112, 160, 152}, {160, 112, 192, 152}, {80, 14, 135, 50},   {160, 14, 248, 24},
    {135, 14, 160, 23},  {0, 168, 8, 176},     {8, 168, 16, 176},    {16, 168, 24, 176},
};

// Parts by what they show.
constexpr int kBarTop = 5, kBarUnder = 6, kFirstDigit = 7, kSlash = 17, kFirstSuffix = 18, kFirstNumeral = 22;
constexpr int kShapeA = 28, kUnderline = 29, kShapeB = 30, kFirstDot = 31;

void Shadowed(MenuCanvas& c, const std::string& text, int x, int y, int block, std::uint32_t colour) {
    c.Text(text, x + 1, y + 1, block, kShadow);
    c.Text(text, x, y, block, colour);
}

// The words of a part, `block` pixels a font pixel, centred across its
// rectangle and `top` pixels down.
void Lettered(MenuCanvas& c, int part, int block, int top, std::uint32_t colour) {
    const KartHudRect& r = kRects[part];
    const std::string text = KartHudLabel(part);
    const int width = MenuCanvas::TextWidth(text, block);
    Shadowed(c, text, r.left + (r.right - r.left - width) / 2, r.top + top, block, colour);
}

// A plate a pixel inside the part's rectangle: the sheet is drawn filtered,
// and ink on a rectangle's edge would show beside the neighbouring part.
void Frame(MenuCanvas& c, const KartHudRect& r, std::uint32_t fill, std::uint32_t edge) {
    const int x0 = r.left + 1, y0 = r.top + 1, w = r.right - r.left - 2, h = r.bottom - r.top - 2;
    c.Fill(x0, y0, w, h, fill);
    c.Fill(x0, y0, w, 1, edge);
    c.Fill(x0, y0 + h - 1, w, 1, edge);
    c.Fill(x0, y0, 1, h, edge);
    c.Fill(x0 + w - 1, y0, 1, h, edge);
}

MenuCanvas Sheet() {
    MenuCanvas c(kKartHudSheetSide, kKartHudSheetSide);
    // The labels: 2-pixel letters, 10 high with the shadow under them.
    for (int part = 0; part <= 3; ++part)
        Lettered(c, part, 2, 2, kYellow);
    Lettered(c, 4, 2, 0, kYellow);
    // The banner: the lettered bar in front, the dark one a pixel behind it.
    const KartHudRect& top = kRects[kBarTop];
    c.Fill(top.left, top.top, top.right - top.left, top.bottom - top.top, kBanner);
    c.Fill(top.left, top.top, top.right - top.left, 1, kBannerEdge);
    Lettered(c, kBarTop, 3, 2, kWhite);
    const KartHudRect& under = kRects[kBarUnder];
    c.Fill(under.left, under.top, under.right - under.left, under.bottom - under.top, kBannerBack);
    for (int d = 0; d < 10; ++d)
        Lettered(c, kFirstDigit + d, 4, 2, kWhite);
    Lettered(c, kSlash, 5, 2, kWhite);
    for (int s = 0; s < 4; ++s)
        Lettered(c, kFirstSuffix + s, 3, 0, kYellow);
    for (int n = 0; n < 6; ++n)
        Lettered(c, kFirstNumeral + n, 7, 2, n == 0 ? kYellow : kWhite);
    Frame(c, kRects[kShapeA], kPlate, kWhite);
    Frame(c, kRects[kShapeB], kPlate, kWhite);
    const KartHudRect& line = kRects[kUnderline];
    c.Fill(line.left + 2, line.top + 4, line.right - line.left - 3, 3, kShadow);
    c.Fill(line.left + 1, line.top + 3, line.right - line.left - 3, 3, kYellow);
    for (int d = 0; d < 3; ++d) {
        const KartHudRect& r = kRects[kFirstDot + d];
        c.Fill(r.left + 1, r.top + 1, 6, 6, kDots[d]);
    }
    return c;
}

ReplacementPicture Member(const std::string& name, std::int32_t id, const MenuCanvas& c) {
    ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    p.record.words[2] = 6;
    p.record.words[3] = static_cast<std::uint32_t>(c.width);
    p.record.words[4] = static_cast<std::uint32_t>(c.height);
    p.record.words[5] = static_cast<std::uint32_t>(c.width * c.height * 4);
    p.dds = c.Dds();
    return p;
}

} // namespace

KartHudRect KartHudSheetRect(int part) {
    return part >= 0 && part < kKartHudSheetParts ? kRects[part] : KartHudRect{0, 0, 0, 0};
}

std::string KartHudLabel(int part) {
    static const char* const kWords[] = {"TIME", "BEST", "LAP", "LEFT", "SEC", "TIME EXTENSION"};
    static const char* const kSuffixes[] = {"ST", "ND", "RD", "TH"};
    if (part >= 0 && part <= kBarTop) return kWords[part];
    if (part >= kFirstDigit && part < kFirstDigit + 10)
        return std::string(1, static_cast<char>('0' + part - kFirstDigit));
    if (part == kSlash) return "/";
    if (part >= kFirstSuffix && part < kFirstSuffix + 4) return kSuffixes[part - kFirstSuffix];
    if (part >= kFirstNumeral && part < kFirstNumeral + 6)
        return std::string(1, static_cast<char>('1' + part - kFirstNumeral));
    return "";
}

std::vector<std::uint32_t> KartHudSheet() {
    return Sheet().pixels;
}

bool WriteKartHudData(const std::string& root) {
    // The course pictures are white, so the course's models keep their own
    // colours; the list's entries take the two pictures in turn, as the data
    // library names them.
    MenuCanvas plain(8, 8, kWhite);
    const ReplacementPicture course[2] = {Member(DEMO_TEXTURE_0, kFirstId, plain),
                                          Member(DEMO_TEXTURE_1, kFirstId + 1, plain)};
    const ReplacementPicture hud = Member(CART_HUD_PICTURE, kFirstId + 2, Sheet());
    // Each picture once in the archive; the description lists every entry.
    std::vector<InfRecord> records;
    for (int i = 0; i < CART_HUD_PICTURE_INDEX; ++i)
        records.push_back(course[i % 2].record);
    records.push_back(hud.record);
    std::vector<PakMember> members = {{"course\\course.inf", InfFile(records)}};
    for (const ReplacementPicture* p : {&course[0], &course[1], &hud})
        members.emplace_back("course\\" + p->record.picture + ".dds", p->dds);
    static_assert(CART_HUD_PICTURE_INDEX + 1 == CART_COURSE_PICTURES, "the HUD sheet ends the list");
    return WritePicturePak(root + "prs/course.pak", members);
}

bool WriteKartObjectPictures(const std::string& root) {
    // White, as the course's, so the cars and road objects keep their models'
    // colours; the list's two entries take the two pictures.
    MenuCanvas plain(8, 8, kWhite);
    const ReplacementPicture pictures[2] = {Member(DEMO_TEXTURE_0, kObjectModelsId, plain),
                                            Member(DEMO_TEXTURE_1, kObjectModelsId + 1, plain)};
    std::vector<PakMember> members = {
        {"cartObjModels\\cartObjModels.inf", InfFile({pictures[0].record, pictures[1].record})}};
    for (const ReplacementPicture& p : pictures)
        members.emplace_back("cartObjModels\\" + p.record.picture + ".dds", p.dds);
    return WritePicturePak(root + "prs/cartObjModels.pak", members);
}

} // namespace demodata
