// The race camera editor's lists: built from the cell area, edited node by
// node, sorted and written back. Nodes come one by one from the game
// allocator.
#include "src/petworld/stg_race/alr_camera_edit.h"

#include "platform/memory/game_alloc.h"
#include "src/petworld/creature/course_move.h"

#include <cmath>
#include <cstring>

// Keeps the camera cells as two linked lists that can be edited apart from the area the running
// camera reads. Loading frees the old lists, reads the file and copies each valid cell into a
// node; the edit functions then act on each list's current node. Path edits reach the follow
// camera only when AL_CamEditSortSave orders the nodes by progress and copies them back. The menu
// state and the edited slot are shared with the editor's menu.
RaceCamEditor AL_RaceCamEdit = {{nullptr, nullptr, 0}, {nullptr, nullptr, 0}, 0, -1, 0, 0};

namespace {

constexpr const char* kSource = "Vobi/stg_race/alr_camera_edit";
// The write back clears this much of the path cells before copying.
constexpr std::size_t kWriteBackClear = 2320;

template <typename Node>
void FreeList(RaceCamList<Node>& list) {
    for (Node* n = list.head; n;) {
        // Read before the node is freed, since the link lies inside it.
        Node* next = n->next;
        MemFreeTagged(n, kSource, __LINE__);
        n = next;
    }
    list = {nullptr, nullptr, 0};
}

template <typename Node>
Node* Append(RaceCamList<Node>& list) {
    // The cap of 159 leaves the area's last record free for the end mark when the list is written
    // back.
    if (list.count >= kRaceCamListMax) return nullptr;
    // Zeroed memory gives a new node null links, progress 0 and fixed modes, so callers set only
    // what differs.
    auto* node = static_cast<Node*>(MemCallocTagged(1, sizeof(Node), kSource, __LINE__));
    if (!node) return nullptr;
    Node* last = list.head;
    while (last && last->next) last = last->next;
    node->prev = last;
    (last ? last->next : list.head) = node;
    ++list.count;
    return node;
}

// Unlinks and frees the current node; its predecessor (or its successor when
// it was first) becomes current. True when the list is left empty.
template <typename Node>
bool DeleteCurrent(RaceCamList<Node>& list) {
    Node* n = list.current;
    // With nothing current no node is freed, and the answer still tells whether the list is empty.
    if (!n) return list.head == nullptr;
    Node* const next = n->next;
    Node* const prev = n->prev;
    (prev ? prev->next : list.head) = next;
    if (next) next->prev = prev;
    // In A, B, C, deleting B makes A current, while deleting A makes B current.
    list.current = prev ? prev : next;
    --list.count;
    MemFreeTagged(n, kSource, __LINE__);
    if (list.head) return false;
    list.current = nullptr;
    return true;
}

// A strip of n segments has n + 1 points. Without a course the answer is 1, which makes
// AL_CamEditProgress hold progress at 0.
int CoursePoints() { return AL_CurrentCourse ? AL_CurrentCourse->segments + 1 : 1; }

} // namespace

void AL_RaceCameraClear() {
    FreeList(AL_RaceCamEdit.path);
    FreeList(AL_RaceCamEdit.pos);
}

int AL_RaceCameraLoad(int set) {
    AL_RaceCameraClear();
    // A failed read leaves the area as it was, so the lists are then built from the cells it
    // already held; the return value tells the two cases apart.
    const int read = AL_RaceCameraReadFile(set);
    for (int n = 0; RaceCamPathCell* cell = AL_RaceCamPathCellAt(n); ++n)
        if (RaceCamPathNode* node = Append(AL_RaceCamEdit.path)) node->cell = *cell;
    for (int n = 0; RaceCamPosCell* cell = AL_RaceCamPosCellAt(n); ++n)
        if (RaceCamPosNode* node = Append(AL_RaceCamEdit.pos)) node->cell = *cell;
    AL_RaceCamEdit.menuState = kCamEditMenuOpen;
    return read;
}

void AL_CamEditSortSave() {
    RaceCamList<RaceCamPathNode>& list = AL_RaceCamEdit.path;
    // Insertion: each node goes after every node whose progress is not above
    // its own, so equal progress keeps the list's order.
    RaceCamPathNode* sorted = nullptr;
    // The follow camera tests only the next cell, so a cell at 2 stored after one at 5 would wait
    // until progress 5. Nodes are relinked, not copied, so the current pointer stays valid;
    // progress 2, 1, 1 becomes 1, 1, 2 with the two equal nodes in their old order.
    for (RaceCamPathNode* n = list.head; n;) {
        RaceCamPathNode* next = n->next;
        RaceCamPathNode* after = nullptr;
        for (RaceCamPathNode* s = sorted; s && s->cell.progress <= n->cell.progress; s = s->next) after = s;
        n->prev = after;
        n->next = after ? after->next : sorted;
        if (n->next) n->next->prev = n;
        (after ? after->next : sorted) = n;
        n = next;
    }
    list.head = sorted;
    std::memset(AL_RaceCamArea.path, 0, kWriteBackClear);
    int written = 0;
    for (RaceCamPathNode* n = list.head; n && written < kRaceCamListMax; n = n->next, ++written) {
        AL_RaceCamArea.path[written] = n->cell;
        AL_RaceCamArea.path[written].valid = 1;
    }
    // Ends the list right after the last copied cell, so records beyond it are not reached. The
    // count is at most 159, which keeps this index inside the 160 records.
    AL_RaceCamArea.path[written].valid = 0;
    AL_RaceCamEdit.menuState = kCamEditMenuOpen;
}

RaceCamPathNode* AL_CamEditCreatePathCell(const qzVector& eye, int pitch, int yaw, float distance) {
    RaceCamPathNode* node = Append(AL_RaceCamEdit.path);
    if (!node) return nullptr;
    AL_RaceCamEdit.path.current = node;
    const int segment = AL_RaceNearestSegment(eye);
    // The segment index serves as progress; -1, given when there is no course, becomes 0. The node
    // stays at the list's end until the next sort.
    node->cell.progress = static_cast<float>(segment > 0 ? segment : 0);
    node->cell.eye = eye;
    // (0, 0, distance) turned by the pitch about X, then the yaw about Y.
    const float forward = distance * qzCosAng(pitch);
    // A positive pitch looks down. With both angles 0 and distance 10, an eye at (0, 5, 0) looks
    // at (0, 5, 10).
    node->cell.target = {eye.x + forward * qzSinAng(yaw), eye.y - distance * qzSinAng(pitch),
                         eye.z + forward * qzCosAng(yaw)};
    AL_RaceCamEdit.menuState = kCamEditMenuOpen;
    return node;
}

RaceCamPosNode* AL_CamEditCreatePosCell() {
    RaceCamPosNode* node = Append(AL_RaceCamEdit.pos);
    if (!node) return nullptr;
    AL_RaceCamEdit.pos.current = node;
    AL_RaceCamEdit.menuState = kCamEditMenuOpen;
    return node;
}

void AL_CamEditDelete() {
    // Both deletions run before the results are joined; calling them inside the condition would
    // skip the second whenever the first list became empty.
    const bool pathEmpty = DeleteCurrent(AL_RaceCamEdit.path);
    const bool posEmpty = DeleteCurrent(AL_RaceCamEdit.pos);
    if (pathEmpty || posEmpty) AL_RaceCamEdit.menuState = kCamEditListsEmpty;
}

void AL_CamEditSetEyeMode(int mode) {
    if (RaceCamPathNode* n = AL_RaceCamEdit.path.current) n->cell.eyeMode = static_cast<std::uint8_t>(mode);
}

void AL_CamEditSetTargetMode(int mode) {
    if (RaceCamPathNode* n = AL_RaceCamEdit.path.current) n->cell.targetMode = static_cast<std::uint8_t>(mode);
}

int AL_CamEditProgress(unsigned held, unsigned pressed) {
    if (RaceCamPathNode* n = AL_RaceCamEdit.path.current) {
        float& p = n->cell.progress;
        if (held & 0x4u) {
            if (pressed & 0x10u) p += 1.0f;
            if (pressed & 0x20u) p -= 1.0f;
            // Whole steps also drop the fraction: 3.4 plus 1 gives 4, and 3.4 with no step pressed
            // becomes 3.
            p = std::trunc(p);
        } else {
            // Fine steps repeat every frame the button is held, so 40 frames cross one segment.
            if (held & 0x10u) p += 0.025f;
            if (held & 0x20u) p -= 0.025f;
        }
        const float last = static_cast<float>(CoursePoints() - 1);
        // The upper limit is the segment count, the progress of the strip's last point.
        if (p > last) p = last;
        if (p < 0.0f) p = 0.0f;
    }
    if (!(pressed & 0x2u)) return 0;
    AL_RaceCamEdit.editedSlot = -1;
    AL_RaceCamEdit.menuState = kCamEditMenuOpen;
    return 1;
}

int AL_RaceNearestSegment(const qzVector& point) {
    const AlCourseStrip* course = AL_CurrentCourse;
    if (!course || course->segments < 1) return -1;
    int best = 0;
    float bestDistance = 0.0f;
    for (int i = 0; i < course->segments; ++i) {
        const AlCoursePoint* l = course->left;
        const AlCoursePoint* r = course->right;
        // The mean of the segment's four corners. Index i + 1 is read on both sides, so each side
        // needs one point more than there are segments.
        const qzVector centre = {(l[i].x + l[i + 1].x + r[i].x + r[i + 1].x) * 0.25f,
                                 (l[i].y + l[i + 1].y + r[i].y + r[i + 1].y) * 0.25f,
                                 (l[i].z + l[i + 1].z + r[i].z + r[i + 1].z) * 0.25f};
        const qzVector d = {centre.x - point.x, centre.y - point.y, centre.z - point.z};
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        const float distance = squared < 0.025f ? 0.0f : std::sqrt(squared);
        // The first segment is taken whatever its distance, because the starting 0 would beat any
        // other. On a tie the lower index stays: distances 5, 3, 3 give 1.
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
