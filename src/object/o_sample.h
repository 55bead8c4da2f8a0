// The five sample carriable blocks "SAMPLE S", "SAMPLE M", "SAMPLE L",
// "SAMPLESW" and "SAMPLE U" (carry kinds 10 to 14; object-list entries).
#pragma once

struct Task;

void ObjectSampleS(Task* task);
void ObjectSampleM(Task* task);
void ObjectSampleL(Task* task);
void ObjectSampleSw(Task* task);
void ObjectSampleU(Task* task);
void SampleDraw(Task* task);
