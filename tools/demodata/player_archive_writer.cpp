// Player model and motion archives of the placeholder figure.
#include "tools/demodata/player_archive_writer.h"

#include "tools/demodata/chunk_model_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <bit>

namespace demodata {

namespace {

// A console image grown by appending; fields are written high byte first at
// absolute offsets.
class Image {
public:
    std::size_t Reserve(std::size_t n) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + ((n + 3) & ~std::size_t{3}), 0);
        return at;
    }
    void Be32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    }
    void Be16(std::size_t at, std::uint16_t v) {
        bytes_[at] = static_cast<unsigned char>(v >> 8);
        bytes_[at + 1] = static_cast<unsigned char>(v);
    }
    void BeF(std::size_t at, float v) { Be32(at, std::bit_cast<std::uint32_t>(v)); }
    std::size_t size() const { return bytes_.size(); }
    Bytes& bytes() { return bytes_; }

private:
    Bytes bytes_;
};

struct NodeShape {
    float pos[3];
    int child;
    int sibling;
};
// Hips 6 above the feet; the torso above them; the head on the torso; the
// legs hang from the hips beside the torso.
constexpr NodeShape kFigure[kFigureNodes] = {
    {{0.0f, 6.0f, 0.0f}, kFigureTorso, -1},
    {{0.0f, 3.0f, 0.0f}, kFigureHead, kFigureLeftLeg},
    {{0.0f, 3.0f, 0.0f}, -1, -1},
    {{-1.5f, -2.0f, 0.0f}, -1, kFigureRightLeg},
    {{1.5f, -2.0f, 0.0f}, -1, -1},
};
constexpr float kFigureCubeHalf = 1.25f;
// Props (weapons, shots, blasts) that hang on the figure's archives are grey,
// so that the figure's own colour stays the playable character's alone.
constexpr std::uint32_t kPropSides = 0xFF808890u;
constexpr std::uint32_t kPropCaps = 0xFFB0B0B0u;
// Flames are orange, shells a pale grey that their drawing tints.
constexpr std::uint32_t kFlameColour = 0xFFFF8020u;
constexpr std::uint32_t kShellColour = 0xFFC0C0C0u;
constexpr float kFlameHalf = 0.6f;
constexpr float kShellHalf = 3.0f;

constexpr std::size_t kNodeSize = 52;
constexpr std::size_t kEntrySize = 8;

// A cube model's vertex and polygon lists and its 24-byte record; the
// record's offset.
std::size_t PutCube(Image& img, std::uint32_t sides, std::uint32_t caps, float half = kFigureCubeHalf,
                    int texture = -1) {
    ChunkModelWords cube = ChunkCube(half, 0, sides, caps);
    // Textured: the same faces as strips with texture coordinates (each face
    // the whole picture), and a texture number after the first material (its
    // four words): word 5.
    if (texture >= 0) {
        const auto face = [](int f) {
            const std::int16_t uv[4][2] = {{0, 0}, {0, 255}, {255, 0}, {255, 255}};
            std::vector<UVStripVertex> s;
            for (int i = 0; i < 4; ++i) s.push_back({static_cast<std::uint16_t>(f * 4 + i), uv[i][0], uv[i][1]});
            return s;
        };
        std::vector<std::uint16_t>& out = cube.polygons;
        out.clear();
        PutMaterialChunk(out, 17, 0, sides);
        out.push_back(8);
        out.push_back(static_cast<std::uint16_t>(texture));
        PutUVStripChunk(out, 65, 0x01, 0, {face(0), face(1), face(2), face(3)});
        PutMaterialChunk(out, 17, 0, caps);
        PutUVStripChunk(out, 65, 0x01, 0, {face(4), face(5)});
        out.push_back(255);
    }
    const std::size_t model = img.Reserve(24);
    const std::size_t vertices = img.Reserve(4 * cube.vertices.size());
    const std::size_t polygons = img.Reserve(2 * cube.polygons.size());
    for (std::size_t i = 0; i < cube.vertices.size(); ++i) img.Be32(vertices + 4 * i, cube.vertices[i]);
    for (std::size_t i = 0; i < cube.polygons.size(); ++i) img.Be16(polygons + 2 * i, cube.polygons[i]);
    img.Be32(model, static_cast<std::uint32_t>(vertices));
    img.Be32(model + 4, static_cast<std::uint32_t>(polygons));
    img.BeF(model + 20, half * 1.8f);
    return model;
}

// Writes the figure (one cube model shared by every node) and the lone
// nodes after it (prop, flame, shell); returns the offset of each node.
std::vector<std::size_t> PutFigure(Image& img) {
    std::vector<std::size_t> nodes(kFigureFramedShell + 1);
    for (std::size_t& n : nodes) n = img.Reserve(kNodeSize);
    const std::size_t figure = PutCube(img, kFigureColour, kFigureColour);
    const std::size_t prop = PutCube(img, kPropSides, kPropCaps);
    const std::size_t flame = PutCube(img, kFlameColour, kFlameColour, kFlameHalf);
    const std::size_t shell = PutCube(img, kShellColour, kShellColour, kShellHalf);
    const std::size_t framedFlame = PutCube(img, kFlameColour, kFlameColour, kFlameHalf, kFramedFlamePicture);
    const std::size_t framedShell = PutCube(img, kShellColour, kShellColour, kShellHalf, kFramedShellPicture);
    for (int i = 0; i <= kFigureFramedShell; ++i) {
        const std::size_t at = nodes[i];
        const std::size_t model = i == kFigureProp          ? prop
                                  : i == kFigureFlame       ? flame
                                  : i == kFigureShell       ? shell
                                  : i == kFigureFramedFlame ? framedFlame
                                  : i == kFigureFramedShell ? framedShell
                                                            : figure;
        img.Be32(at + 4, static_cast<std::uint32_t>(model));
        for (int k = 0; k < 3; ++k) img.BeF(at + 32 + 4 * k, 1.0f);
        // A flame sits a little below and behind the point it is drawn at,
        // so that it shows outside the body it hangs on.
        if (i == kFigureFlame || i == kFigureFramedFlame) {
            img.BeF(at + 12, -1.0f);
            img.BeF(at + 16, 2.5f);
        }
        if (i >= kFigureNodes) continue;
        for (int k = 0; k < 3; ++k) img.BeF(at + 8 + 4 * k, kFigure[i].pos[k]);
        if (kFigure[i].child >= 0) img.Be32(at + 44, static_cast<std::uint32_t>(nodes[kFigure[i].child]));
        if (kFigure[i].sibling >= 0) img.Be32(at + 48, static_cast<std::uint32_t>(nodes[kFigure[i].sibling]));
    }
    return nodes;
}

// One motion of the figure: per node a position and an angle channel, each
// with keys at the first, middle and last frame.
std::size_t PutMotion(Image& img, const FigureMotion& m) {
    const std::size_t record = img.Reserve(12);
    const std::size_t table = img.Reserve(kFigureNodes * 16);
    const std::uint32_t last = static_cast<std::uint32_t>(m.frames > 1 ? m.frames - 1 : 0);
    const std::uint32_t frames[3] = {0, last / 2, last};
    for (int n = 0; n < kFigureNodes; ++n) {
        const std::size_t pos = img.Reserve(3 * 16);
        const std::size_t ang = img.Reserve(3 * 16);
        const bool leg = n == kFigureLeftLeg || n == kFigureRightLeg;
        for (int k = 0; k < 3; ++k) {
            img.Be32(pos + 16 * k, frames[k]);
            for (int c = 0; c < 3; ++c) {
                float v = kFigure[n].pos[c];
                if (n == kFigureHips && c == 1 && k == 1) v += m.bob;
                img.BeF(pos + 16 * k + 4 + 4 * c, v);
            }
            img.Be32(ang + 16 * k, frames[k]);
            const std::int32_t swing = leg ? (n == kFigureLeftLeg ? 1 : -1) * (k == 1 ? m.swing : -m.swing) : 0;
            img.Be32(ang + 16 * k + 4, static_cast<std::uint32_t>(swing));
        }
        const std::size_t at = table + 16 * static_cast<std::size_t>(n);
        img.Be32(at, static_cast<std::uint32_t>(pos));
        img.Be32(at + 4, static_cast<std::uint32_t>(ang));
        img.Be32(at + 8, 3);
        img.Be32(at + 12, 3);
    }
    img.Be32(record, static_cast<std::uint32_t>(table));
    img.Be32(record + 4, static_cast<std::uint32_t>(m.frames));
    img.Be16(record + 8, 0x3);  // position and angles
    img.Be16(record + 10, 2);   // two channels a node
    return record;
}

// A character's texture-name list of one 16 x 16 framed picture.
bool WriteFigureTexList(const std::string& dataFolder, const char* list, const char* picture, std::int32_t id) {
    InfRecord record;
    record.picture = picture;
    record.id = id;
    record.words[2] = 6;
    record.words[3] = record.words[4] = 16;
    record.words[5] = 16 * 16 * 4;
    return WriteReplacementPak(dataFolder + "prs", list, {{record, FramedPicture(16, kFigureColour), {}}});
}

} // namespace

Bytes PlayerModelArchive(const std::vector<ModelArchiveEntry>& entries) {
    Image img;
    const std::size_t table = img.Reserve(kEntrySize * (entries.size() + 1));
    const std::vector<std::size_t> nodes = PutFigure(img);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        img.Be32(table + kEntrySize * i, static_cast<std::uint32_t>(entries[i].id));
        const int n = entries[i].node;
        img.Be32(table + kEntrySize * i + 4, n >= 0 && n <= kFigureFramedShell ? static_cast<std::uint32_t>(nodes[n]) : 0u);
    }
    img.Be32(table + kEntrySize * entries.size(), 0xFFFFFFFFu);
    return img.bytes();
}

// A camera motion: one node, a position channel of two keys.
std::size_t PutCameraMotion(Image& img, const CameraMotionKeys& c) {
    const std::size_t record = img.Reserve(12);
    const std::size_t table = img.Reserve(8);
    const std::size_t keys = img.Reserve(2 * 16);
    const std::uint32_t last = static_cast<std::uint32_t>(c.frames > 1 ? c.frames - 1 : 0);
    for (int k = 0; k < 2; ++k) {
        img.Be32(keys + 16 * k, k == 0 ? 0u : last);
        for (int i = 0; i < 3; ++i) img.BeF(keys + 16 * k + 4 + 4 * i, k == 0 ? c.from[i] : c.to[i]);
    }
    img.Be32(table, static_cast<std::uint32_t>(keys));
    img.Be32(table + 4, 2);
    img.Be32(record, static_cast<std::uint32_t>(table));
    img.Be32(record + 4, static_cast<std::uint32_t>(c.frames));
    img.Be16(record + 8, 0x1); // position
    img.Be16(record + 10, 1);  // one channel a node
    return record;
}

Bytes PlayerMotionArchive(const std::vector<MotionArchiveEntry>& entries, const std::vector<FigureMotion>& motions,
                          const std::vector<CameraMotionKeys>& cameras) {
    Image img;
    const std::size_t table = img.Reserve(kEntrySize * (entries.size() + 1));
    std::vector<std::size_t> records;
    for (const FigureMotion& m : motions) records.push_back(PutMotion(img, m));
    for (const CameraMotionKeys& c : cameras) records.push_back(PutCameraMotion(img, c));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = table + kEntrySize * i;
        img.Be16(at, static_cast<std::uint16_t>(entries[i].id));
        img.Be16(at + 2, static_cast<std::uint16_t>(entries[i].nodes));
        const int m = entries[i].motion;
        img.Be32(at + 4, m >= 0 && m < static_cast<int>(records.size()) ? static_cast<std::uint32_t>(records[m]) : 0u);
    }
    img.Be16(table + kEntrySize * entries.size(), 0xFFFF);
    return img.bytes();
}

bool WritePlayerArchives(const std::string& dataFolder) {
    // The skeleton is slot 0; the head look reads slots 3-5 and the quill
    // deformer the first child of slot 21. The drawing records the body's
    // point and up axis at slot 1 and the feet at slots 10 (left) and 9.
    // Slot 29 is the time-stop special's ring (a flame cube, drawn flat).
    // The figure has no arms: the hands (slots 16 and 15), where a carried
    // object hangs, are the hips, so a lifted object is held before the waist.
    const Bytes models = PlayerModelArchive({{0, kFigureHips},
                                             {1, kFigureHips},
                                             {3, kFigureTorso},
                                             {4, kFigureHead},
                                             {5, kFigureLeftLeg},
                                             {9, kFigureRightLeg},
                                             {10, kFigureLeftLeg},
                                             {15, kFigureHips},
                                             {16, kFigureHips},
                                             {21, kFigureHips},
                                             {29, kFigureFlame}});
    const std::vector<FigureMotion> motions = {
        {31, 0, 0.0f},       // stand
        {31, 0x1800, 0.3f},  // walk
        {21, 0x2800, 0.6f},  // run
        {16, 0x0800, 1.0f},  // jump
        {11, 0x0400, -0.5f}, // fall
        {9, 0x3000, -1.0f},  // spin charge: crouched, legs drawn in
        {5, 0x4000, 0.0f},   // the ball
        {13, 0x2000, 0.4f},  // homing
        {31, 0x0200, -0.3f}, // grind
        {31, 0x0200, 0.3f},  // grind, facing back
    };
    const Bytes own = PlayerMotionArchive({{kFigureMotionStand, kFigureNodes, 0},
                                           {kFigureMotionWalk, kFigureNodes, 1},
                                           {kFigureMotionRun, kFigureNodes, 2},
                                           {kFigureMotionJump, kFigureNodes, 3},
                                           {kFigureMotionFall, kFigureNodes, 4},
                                           {kFigureMotionSpinCharge, kFigureNodes, 5},
                                           {kFigureMotionBall, kFigureNodes, 6},
                                           {kFigureMotionHoming, kFigureNodes, 7},
                                           {kFigureMotionGrind, kFigureNodes, 8},
                                           {kFigureMotionGrindBack, kFigureNodes, 9}},
                                          motions);
    const Bytes common = PlayerMotionArchive(
        {{kCommonMotionFirst, kFigureNodes, 0}, {static_cast<std::int16_t>(kCommonMotionFirst + 1), kFigureNodes, 1}},
        motions);
    // The two runners' alternate looks of two-player games place the same
    // nodes after their own skeletons, 395 (the deformer under slot 414) and
    // 418 (no deformer); the first stands on motion 0 and runs on 204, the
    // second plays motion 0 throughout.
    const Bytes firstAlternate = PlayerModelArchive({{395, kFigureHips},
                                                     {396, kFigureHips},
                                                     {398, kFigureTorso},
                                                     {399, kFigureHead},
                                                     {400, kFigureLeftLeg},
                                                     {404, kFigureRightLeg},
                                                     {405, kFigureLeftLeg},
                                                     {414, kFigureHips}});
    const Bytes secondAlternate = PlayerModelArchive({{418, kFigureHips},
                                                      {419, kFigureHips},
                                                      {421, kFigureTorso},
                                                      {422, kFigureHead},
                                                      {423, kFigureLeftLeg},
                                                      {427, kFigureRightLeg},
                                                      {428, kFigureLeftLeg}});
    const Bytes firstAlternateMotions =
        PlayerMotionArchive({{0, kFigureNodes, 0}, {204, kFigureNodes, 2}}, motions);
    const Bytes secondAlternateMotions = PlayerMotionArchive({{0, kFigureNodes, 2}}, motions);
    return WriteFile(dataFolder + "VEXONMDL.PRS", PrsCompress(models)) &&
           WriteFile(dataFolder + "VEXONMTN.PRS", PrsCompress(own)) &&
           WriteFile(dataFolder + "PLCOMMTN.PRS", PrsCompress(common)) &&
           WriteFigureTexList(dataFolder, "VEXONTEX", "vexon_body", 9200) &&
           WriteFile(dataFolder + "YUZMDL.PRS", PrsCompress(firstAlternate)) &&
           WriteFile(dataFolder + "YUZMTN.PRS", PrsCompress(firstAlternateMotions)) &&
           WriteFigureTexList(dataFolder, "YUZTEX", "yuz_body", 9203) &&
           WriteFile(dataFolder + "METALVEXONMDL.PRS", PrsCompress(secondAlternate)) &&
           WriteFile(dataFolder + "METALVEXONMTN.PRS", PrsCompress(secondAlternateMotions)) &&
           WriteFigureTexList(dataFolder, "METALVEXONTEX", "metalvexon_body", 9204);
}

bool WriteFigureArchives(const std::string& dataFolder, const std::string& modelFile, const std::string& motionFile,
                         const std::vector<ModelArchiveEntry>& entries) {
    const Bytes motions = PlayerMotionArchive({{0, kFigureNodes, 0}}, {{31, 0x1800, 0.3f}});
    return WriteFile(dataFolder + modelFile, PrsCompress(PlayerModelArchive(entries))) &&
           WriteFile(dataFolder + motionFile, PrsCompress(motions));
}

std::vector<ModelArchiveEntry> FoxModelEntries() {
    return {{208, kFigureHips},  {211, kFigureTorso},   {212, kFigureHead}, {213, kFigureLeftLeg},
            {218, kFigureLeftLeg}, {219, kFigureRightLeg}, {222, kFigureHead}, {223, kFigureTorso},
            {228, kFigureHead},  {229, kFigureHead},    {528, kFigureHips}, {529, kFigureTorso},
            // The arms stand on the hips and the torso, so that the carrying
            // bend moves the recorded torso and head points.
            {215, kFigureHead},  {220, kFigureHips},    {221, kFigureTorso}};
}

bool WriteFoxArchives(const std::string& dataFolder) {
    const std::vector<FigureMotion> motions = {
        {31, 0, 0.0f},       // stand
        {21, 0x2800, 0.6f},  // run
        {11, 0x0400, -0.5f}, // fall and the air rows
        {15, 0x0800, 0.8f},  // flight
        {31, 0x3000, 0.2f},  // the swipe
    };
    std::vector<MotionArchiveEntry> entries;
    const struct {
        std::int16_t row;
        int motion;
    } rows[] = {{0, 0}, {1, 0}, {6, 1}, {8, 1}, {14, 2}, {15, 2}, {16, 0}, {65, 2}, {66, 2},
                {90, 3}, {91, 3}, {92, 3}, {93, 3}, {94, 4}};
    for (const auto& r : rows) entries.push_back({r.row, kFigureNodes, r.motion});
    return WriteFile(dataFolder + "TOLVIMDL.PRS", PrsCompress(PlayerModelArchive(FoxModelEntries()))) &&
           WriteFile(dataFolder + "TOLVIMTN.PRS", PrsCompress(PlayerMotionArchive(entries, motions))) &&
           WriteFigureTexList(dataFolder, "TOLVITEX", "tolvi_body", 9202);
}

namespace {

// A motion archive giving each id the stand (the first) or the walk.
Bytes StandAndWalk(std::initializer_list<std::int16_t> ids) {
    std::vector<MotionArchiveEntry> entries;
    bool first = true;
    for (const std::int16_t id : ids) {
        entries.push_back({id, kFigureNodes, first ? 0 : 1});
        first = false;
    }
    return PlayerMotionArchive(entries, {{31, 0, 0.0f}, {21, 0x2800, 0.6f}});
}

} // namespace

bool WriteSpeedRivalAndHunterArchives(const std::string& dataFolder) {
    // The rival runner's slots are the lead hero's moved by 65: the skeleton
    // 65, the body point 66, the head look 68 to 70, the feet 74 and 75, the
    // quills under 86; every row of his table plays motion 169. Slot 102 is
    // his control flash's ring (a flame cube, drawn flat).
    const Bytes rival = PlayerModelArchive({{65, kFigureHips},
                                            {66, kFigureHips},
                                            {68, kFigureTorso},
                                            {69, kFigureHead},
                                            {70, kFigureLeftLeg},
                                            {74, kFigureRightLeg},
                                            {75, kFigureLeftLeg},
                                            {86, kFigureHips},
                                            {102, kFigureFlame}});
    // The treasure hunter's skeleton 142 with the head look at 145 to 147;
    // the bat's skeleton 171 (the hunter draws a few rows over it too) with
    // hers at 175 to 177; both fly over the wing skeleton 190. The hunter's
    // hair is the figure's torso (the first child of slot 156, the hips),
    // bent by its deformer; slot 166, its glide shape, is the torso itself.
    const Bytes hunter = PlayerModelArchive({{142, kFigureHips},
                                             {145, kFigureTorso},
                                             {146, kFigureHead},
                                             {147, kFigureLeftLeg},
                                             {156, kFigureHips},
                                             {166, kFigureTorso},
                                             {171, kFigureHips},
                                             {190, kFigureHips}});
    const Bytes bat = PlayerModelArchive(
        {{171, kFigureHips}, {175, kFigureTorso}, {176, kFigureHead}, {177, kFigureLeftLeg}, {190, kFigureHips}});
    return WriteFile(dataFolder + "KARVOSMDL.PRS", PrsCompress(rival)) &&
           WriteFile(dataFolder + "KARVOSMTN.PRS", PrsCompress(StandAndWalk({169}))) &&
           WriteFile(dataFolder + "BRAWLMDL.PRS", PrsCompress(hunter)) &&
           WriteFile(dataFolder + "BRAWLMTN.PRS",
                     PrsCompress(StandAndWalk({128, 24, 100, 105, 109, 111, 124, 125, 205}))) &&
           WriteFile(dataFolder + "SORLAMDL.PRS", PrsCompress(bat)) &&
           WriteFile(dataFolder + "SORLAMTN.PRS", PrsCompress(StandAndWalk({128, 205})));
}

namespace {

// The super forms' shared effect list "SVEXEFFTEX": fifteen framed pictures
// from yellow to white, the arrival sprites reading numbers 3 to 14.
bool WriteSuperEffectList(const std::string& dataFolder) {
    std::vector<ReplacementPicture> pictures;
    for (int i = 0; i < 15; ++i) {
        InfRecord record;
        record.picture = "svexeff_" + std::to_string(i);
        record.id = 51240 + i;
        record.words[2] = 6;
        record.words[3] = record.words[4] = 16;
        record.words[5] = 16 * 16 * 4;
        const auto blue = static_cast<std::uint32_t>(0x40 + i * 12);
        pictures.push_back({record, FramedPicture(16, 0xFFFFF000u | blue), {}});
    }
    // The frames of the boost flame (15 to 17: it flickers from white to a
    // warm yellow) and of the aura shell (18 and 19: white and a light grey),
    // each picture of one colour, so that the untextured strips of the
    // models take it whole.
    constexpr std::uint32_t kFrames[kFramedFlameFrames + kFramedShellFrames] = {0xFFFFFFFFu, 0xFFFFE0A0u, 0xFFFFC070u,
                                                                               0xFFFFFFFFu, 0xFFE8E8E8u};
    for (int i = 0; i < kFramedFlameFrames + kFramedShellFrames; ++i) {
        InfRecord record;
        record.picture = "svexeff_" + std::to_string(kFramedFlamePicture + i);
        record.id = 51240 + kFramedFlamePicture + i;
        record.words[2] = 6;
        record.words[3] = record.words[4] = 16;
        record.words[5] = 16 * 16 * 4;
        pictures.push_back({record, DdsArgb(std::vector<std::uint32_t>(16 * 16, kFrames[i]), 16, 16), {}});
    }
    return WriteReplacementPak(dataFolder + "prs", "SVEXEFFTEX", pictures);
}

} // namespace

bool WriteSuperFormArchives(const std::string& dataFolder) {
    // The lead super form's skeleton 328 with its head look at 331 to 333 and
    // the aura under 349; the rival's 355, 358 to 360 and 376. Each form's
    // every row plays its one hover motion (200 and 213): the figure bobbing
    // with its legs drawn up.
    // The drawing's reference nodes follow the lead hero's pattern after each
    // skeleton: the chest 1, the feet 11 and 12, the hands 23 and 24; the
    // rival's jet flames hang on the nodes 88 to 91 after his. The effect
    // models: the aura shell 20, the boost flame 22 and the rival's four pairs
    // of jet flames from 27.
    const Bytes lead = PlayerModelArchive({{328, kFigureHips},
                                           {329, kFigureTorso},
                                           {331, kFigureTorso},
                                           {332, kFigureHead},
                                           {333, kFigureLeftLeg},
                                           {339, kFigureLeftLeg},
                                           {340, kFigureRightLeg},
                                           {348, kFigureFramedShell},
                                           {349, kFigureHips},
                                           {350, kFigureFramedFlame},
                                           {351, kFigureTorso},
                                           {352, kFigureTorso}});
    std::vector<ModelArchiveEntry> rivalEntries = {{355, kFigureHips},    {356, kFigureTorso},
                                                   {358, kFigureTorso},   {359, kFigureHead},
                                                   {360, kFigureLeftLeg}, {366, kFigureLeftLeg},
                                                   {367, kFigureRightLeg}, {375, kFigureFramedShell},
                                                   {376, kFigureHips},    {377, kFigureFramedFlame},
                                                   {378, kFigureTorso},   {379, kFigureTorso},
                                                   {443, kFigureLeftLeg}, {444, kFigureRightLeg},
                                                   {445, kFigureTorso},   {446, kFigureTorso}};
    for (int slot = 382; slot < 390; ++slot) rivalEntries.push_back({slot, kFigureFlame});
    const Bytes rival = PlayerModelArchive(rivalEntries);
    const std::vector<FigureMotion> hover = {{61, 0x0C00, 0.8f}};
    // The hand-over's two camera motions of each form (lead 108 then 106,
    // rival 115 then 111): a sweep in from behind the new hero, then a slow
    // rise to its shoulder.
    const std::vector<CameraMotionKeys> handOver = {{120, {0.0f, 30.0f, 140.0f}, {0.0f, 15.0f, 60.0f}},
                                                    {120, {0.0f, 15.0f, 60.0f}, {0.0f, 25.0f, 45.0f}}};
    const Bytes leadMotions =
        PlayerMotionArchive({{200, kFigureNodes, 0}, {106, 1, 2}, {108, 1, 1}}, hover, handOver);
    const Bytes rivalMotions =
        PlayerMotionArchive({{213, kFigureNodes, 0}, {111, 1, 2}, {115, 1, 1}}, hover, handOver);
    return WriteFile(dataFolder + "SVEXONMDL.PRS", PrsCompress(lead)) &&
           WriteFile(dataFolder + "SVEXONMTN.PRS", PrsCompress(leadMotions)) &&
           WriteFile(dataFolder + "SUMBRIXMDL.PRS", PrsCompress(rival)) &&
           WriteFile(dataFolder + "SUMBRIXMTN.PRS", PrsCompress(rivalMotions)) &&
           WriteFigureTexList(dataFolder, "SVEXONTEX", "svexon_body", 9210) &&
           WriteFigureTexList(dataFolder, "SUMBRIXTEX", "sumbrix_body", 9211) &&
           WriteSuperEffectList(dataFolder);
}

} // namespace demodata
