// In-place conversion of console data: every multi-byte field is swapped from
// high-byte-first order and every pointer field becomes an address, each
// field once per conversion scope (src/core/swap_once.h).
//
// Pointer relocation: a converter given a base turns a non-zero pointer A
// into base + A. Without a base (null), A is a console address of the event
// files, built as if loaded at kEventLoadAddress, and becomes the matching
// address in the event scene buffer (EventBlockB). Zero stays null. The
// loaders' own converters (ConvChunkObject, ConvMotion) relocate only words
// that are offsets from the load address: a larger word is an address already.
//
// Buffers: a converter given a size reads and writes only inside the buffer
// that starts at its base (EventBlockB() when the base is null) and holds that
// many bytes; the event converters that take no size keep to the event scene
// buffer. A link, list or array that leaves it is logged and not walked.
#pragma once
#include <cstddef>
#include <cstdint>

struct qzObject;
struct qzChunkModel;
struct qzModel;
struct qzMotion;
struct qzTexList;
struct qzTexName;

constexpr std::uint32_t kEventLoadAddress = 0x8125FE60u;

// Files built for another console address and loaded into another buffer
// (the mini events'): the converters without a base work there until it is
// set back with a null block, which restores the event scene buffer.
void ConvBlockSet(unsigned char* block, std::size_t size, std::uint32_t loadAddress);

// The relocated form of a swapped pointer value (see above).
std::uint32_t ConvRelocate(std::uint32_t value, const void* base);
// Swaps and relocates one pointer field, once. True when converted now.
bool ConvPointer(void* field, const void* base);

// A vertex chunk list (32-bit words, ended by a chunk of type 0xFF), swapped
// as one block guarded by its start address. `size` is the room from `list`
// to the end of its buffer: false (nothing converted) when the end chunk does
// not lie inside it; true when converted now or before.
bool ConvChunkVertexList(void* list, std::size_t size);
// A polygon chunk list (16-bit words, ended by the word 0x00FF), each word
// guarded; bounded and answered as ConvChunkVertexList.
bool ConvChunkPolyList(void* list, std::size_t size);
// The four floats of a chunk model, then its two lists; a list without its
// end inside the buffer is dropped (its word set to null) so nothing walks it.
void ConvChunkModel(qzChunkModel* model, const void* base, std::size_t size);
// The fields of a node other than its model, child and sibling words: the
// evaluation flags and the nine transform words.
void ObjectNodeFieldsConvert(qzObject* node);
// A tree of chunk-model nodes: each node, its model and its children, and its
// siblings in turn. A node already converted in this scope ends the walk there.
// False when the tree is damaged: a node, or a model, child or sibling link,
// that lies outside the buffer or does not start on a 32-bit word. Such a
// link is cleared (so nothing follows it); the rest of the tree is converted.
bool ConvChunkObjectTree(qzObject* node, const void* base, std::size_t size);
// The same tree loaded from a file at `base` (a block of `size` bytes): only
// links that are offsets from the load address are relocated and walked, so a
// tree converted already, even outside a scope, is not walked again. Answers
// as ConvChunkObjectTree.
bool ConvChunkObject(qzObject* node, void* base, std::size_t size);

// Basic models (display-list models) of the event files; event relocation.
void ConvModelVertexAttr(void* entry);
void ConvModelMaterial(void* material);
void ConvModelMesh(void* mesh);
void ConvModel(qzModel* model);
// A tree of 56-byte basic-model nodes in the event scene buffer; answers as
// ConvChunkObjectTree.
bool ConvModelObjectTree(qzObject* node);

// Motions of the event files.
void ConvMotionHeader(qzMotion* motion);
// For motions whose node count is not stored: walks the node records up to
// the marker record (whose first word is the node data address itself), and
// no further than the end of the event scene buffer.
void ConvMotionData(qzMotion* motion);
// For motions already relocated (node count in the channel word's upper 12
// bits): converts the keys and keeps only the channel count in that word, so
// a second call finds no nodes.
void ConvMotionKeys(qzMotion* motion, void* base, std::size_t size);
// One key: the frame word and three (16-byte key) or one (8-byte key) value.
void ConvMotionKey16(void* key);
void ConvMotionKey8(void* key);
// A motion loaded from a file at `base` (a block of `size` bytes) for a tree
// of `elements` nodes: converts and relocates it, its element records and its
// shape-key arrays, and stores the count in the upper 12 bits of its element
// word (when it fits and none is stored).
void ConvMotion(qzMotion* motion, void* base, int elements, std::size_t size);

// A texture list of the event files: its entry array pointer and count, then
// each entry. False (logged, nothing converted) when the list or its entries
// would not lie whole in the `size` bytes at `begin` (the event scene buffer
// for ConvTexList), or do not start on a 32-bit word.
bool ConvTexList(qzTexList* list);
bool ConvTexListIn(qzTexList* list, const void* begin, std::size_t size);
void ConvTexName(qzTexName* entry);
void ConvWordPair(void* pair);
