// Stage 10's own objects, the entries of its object list's rows.
#pragma once

struct Task;

void ObjectMhMissile(Task* task);  // "MHMISSILE": the launch rocket
void ObjectMhCont(Task* task);     // "MHCONT", "MHCONT_F": the hanging container
void ObjectMhContB(Task* task);    // "MHCONTB": the container on rails
void ObjectMhCont0(Task* task);    // "MHCONT0", "MHCONT0_F": the long container
void ObjectMhTruck(Task* task);    // "TRUCK": the harbour truck
void ObjectMsBriLong(Task* task);  // "MSBRILONG": walkway pieces about the rocket
void ObjectMsBriShort(Task* task); // "MSBRISHORT"
void ObjectMsBriMini(Task* task);  // "MSBRIMINI"
void ObjectMsBriSlope(Task* task); // "MSBRISLOPE"
void ObjectMhRader(Task* task);    // "RADER": the turning radar
void ObjectMhCover(Task* task);    // "COVER": a piece of land without shapes
void ObjectMhDammy(Task* task);    // "DAMMY": static scenery
void ObjectMhCbri(Task* task);     // "CBRI"
void ObjectMhNet(Task* task);      // "NET"
void ObjectMhIsland(Task* task);   // "ISLAND"
void ObjectMhBcol(Task* task);     // "BCOL": the invisible trigger
void ObjectMhBoab(Task* task);     // "BOAB": the breakable board
void ObjectMhKamome(Task* task);   // "KAMOME": the gull flock
void ObjectMhSlider(Task* task);   // "MHSLIDER": fixed land with a lamp
void ObjectMhStopper(Task* task);  // "STOPPER": fixed land with a lamp
void ObjectMhTank(Task* task);     // "TANK": fixed land with an upper part
void ObjectMhSignal(Task* task);   // "SIGNAL", "SIGNAL_F": the signal post
void ObjectMhPic(Task* task);      // "PIC": the pickable object
void ObjectMhBoard(Task* task);    // "BOARD": the board the players ride
