// The model drawn over the movie event 409 in story play: "kitsoPlain.prs"
// (a header of four pointers: texture list, object tree, motion, camera
// motion) converted in place in the event scene buffer, which no scene holds
// while a movie event plays, its texture list "kitsoPlainTex", and its frame
// counter; posed and viewed at the counter each frame of the movie.
#include "src/event/event_movie.h"

#include "engine/Base/Log.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "src/core/console_conv.h"
#include "src/core/event_block.h"
#include "src/core/file_ctl.h"
#include "src/core/swap_once.h"
#include "src/core/texture.h"

namespace {

struct MovieModelHeader {
    Ptr32<qzTexList> texList;
    Ptr32<qzObject> tree;
    Ptr32<qzMotion> motion;
    Ptr32<qzMotion> cameraMotion;
};
static_assert(sizeof(MovieModelHeader) == 16);

MovieModelHeader* g_model = nullptr;
float g_frame = 0.0f;
// The model's own camera: at the origin looking down -z.
const qzCamera kCamera = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0, 0x2AAA, -1.0f, -60000.0f};

void Fail(const char* why) {
    Magic::Base::Log(Magic::Base::kLogError, "event", "movie model: %s", why);
    g_model = nullptr;
}

// A converted pointer that stays inside the `size` bytes read, or null.
template <class T> T* Inside(Ptr32<T> p, std::size_t size, std::size_t bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(p.get());
    const unsigned char* base = EventBlockB();
    if (!at || at < base || static_cast<std::size_t>(at - base) > size || size - static_cast<std::size_t>(at - base) < bytes)
        return nullptr;
    return p.get();
}

} // namespace

int MovieModelConvert(std::size_t size) {
    g_model = nullptr;
    g_frame = 0.0f;
    unsigned char* buffer = EventBlockB();
    if (size < sizeof(MovieModelHeader) || size > kEventBlockSize) {
        Fail("kitsoPlain.prs too short");
        return 0;
    }
    QXVSwapMarksForget(buffer, size);
    QXVSwapMarksClear();
    auto* header = reinterpret_cast<MovieModelHeader*>(buffer);
    for (int i = 0; i < 4; ++i) ConvPointer(reinterpret_cast<std::uint32_t*>(header) + i, nullptr);
    qzTexList* list = Inside(header->texList, size, sizeof(qzTexList));
    qzObject* tree = Inside(header->tree, size, sizeof(qzObject));
    qzMotion* motion = Inside(header->motion, size, sizeof(qzMotion));
    qzMotion* camera = Inside(header->cameraMotion, size, sizeof(qzMotion));
    if (!list || !tree || !motion || !camera) {
        QXVSwapMarksClose();
        Fail("a header pointer lies outside the file");
        return 0;
    }
    // The list is checked before it is converted; the tree stays in the file.
    if (!ConvTexListIn(list, buffer, size) || !ConvChunkObjectTree(tree, nullptr, size)) {
        QXVSwapMarksClose();
        Fail("the texture list or the model tree lies outside the file");
        return 0;
    }
    ConvMotionHeader(motion);
    ConvMotionData(motion);
    ConvMotionHeader(camera);
    ConvMotionData(camera);
    QXVSwapMarksClose();
    g_model = header;
    return 1;
}

int MovieModelLoad() {
    g_model = nullptr;
    std::size_t size = 0;
    if (FileLoadPrsInto("kitsoPlain.prs", EventBlockB(), kEventBlockSize, &size) != 0) {
        Fail("kitsoPlain.prs missing, damaged or too large");
        return 0;
    }
    if (!MovieModelConvert(size)) return 0;
    TexlistLoad("kitsoPlainTex", g_model->texList.get());
    return 1;
}

const qzObject* MovieModelTree() { return g_model ? g_model->tree.get() : nullptr; }
const qzMotion* MovieModelMotion() { return g_model ? g_model->motion.get() : nullptr; }

void MovieModelDraw() {
    if (!g_model) return;
    qzTexListSetCurrent(g_model->texList.get());
    qzCameraMotionSet(&kCamera, g_model->cameraMotion.get(), g_frame);
    qzObjectDrawMotion(g_model->tree.get(), g_model->motion.get(), g_frame);
    g_frame += 0.5f;
}

void MovieModelRelease() {
    if (g_model) qzTexListRelease(g_model->texList.get());
    g_model = nullptr;
}

float MovieModelFrame() { return g_model ? g_frame : -1.0f; }
