// The stepping bars "DITCH" that stages 22 and 24 place: two bars stepping
// out and back in turn beside a fixed frame.
#pragma once

struct Task;
struct qzTexList;

void ObjectDitch(Task* task); // "DITCH": the stepping bars
// Its own three pictures ("miu32_cg001", "miu64_cg009", "miu64_cg020"),
// bound by name at the load of each stage that places it; null-ended.
extern qzTexList DitchTexList;
extern qzTexList* const DitchTexLists[];

// One step of a DITCH bar: out by 9.4 until above 0.1 (then back to -9.4,
// moving in), in by 9.4 until below -50 (then -37.6, moving out).
void DitchBarStep(float* offset, bool* out);
