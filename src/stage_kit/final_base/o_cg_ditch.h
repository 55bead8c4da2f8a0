// The stepping bars "DITCH" that stages 22 and 24 place: two bars stepping
// out and back in turn beside a fixed frame.
#pragma once

struct Task;

void ObjectDitch(Task* task); // "DITCH": the stepping bars

// One step of a DITCH bar: out by 9.4 until above 0.1 (then back to -9.4,
// moving in), in by 9.4 until below -50 (then -37.6, moving out).
void DitchBarStep(float* offset, bool* out);
