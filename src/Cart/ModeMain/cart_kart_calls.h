// What the course, the gates, the race end, the HUD and the course objects
// call of the race flow, the racer task, its physics and the kart camera.
#pragma once
#include "src/Cart/ModeMain/cart.h"
#include "src/Cart/ModeMain/cartCar.h"
#include "src/Cart/ModeMain/cart_camera.h"
#include "src/Cart/ModeMain/cart_physics.h"
