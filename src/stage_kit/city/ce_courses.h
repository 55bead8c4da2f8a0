// The city chase's courses, kept with the stage: the truck's course and the
// thirteen courses of the city cars (also the stage's path list).
#pragma once

struct PathRecord;

inline constexpr int kCeCarCourses = 13;
extern const PathRecord CeTruckCourse;
extern const PathRecord CeCarCourses[kCeCarCourses];
// The car courses as the stage's path list, ended by null.
extern const PathRecord* const CeCarCourseList[kCeCarCourses + 1];
