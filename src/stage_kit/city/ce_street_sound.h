// The city's street sounds that the city chase's and the city streets'
// objects play alike: a siren's pitch following its approach to the camera,
// and the wind gusts of a zone.
#pragma once

struct Task;

// The siren's pitch from the camera distance of this frame and the last.
int CeSirenPitch(float now, float before);
// One frame of a gust zone: now and then, while player 1 stands inside the
// zone's box (half sizes parameters 1-3, turned by rotation y), the gust
// sound plays at a random point about him.
void CeGustFrame(Task* task, int sound);
