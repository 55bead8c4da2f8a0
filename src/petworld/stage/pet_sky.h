// The skies of the neutral garden and the entrance: a model of the data
// library drawn round the camera, following it in part so it seems far away.
#pragma once
#include "graphics/math/qz_matrix.h"

// A sky: its tree, its texture list, and how its place follows the camera
// (x and z times `across`, y times `up`, then raised by `raise`).
struct PetSky {
    const char* object;
    const char* texlist;
    float across;
    float up;
    float raise;
};

// The neutral garden's sky: at the camera's x and z, its height times 0.15,
// raised by 10. The garden names no sky tree of its own; the entrance's
// "object_entrance_nc_sky_nc_sky" gives the pattern its garden objects
// ("object_gneut_nc_..." with "texlist_al_stg_neut_tex") follow.
inline constexpr PetSky kNeutSky = {"object_gneut_nc_sky_nc_sky", "texlist_al_stg_neut_tex", 1.0f, 0.15f, 10.0f};
// The entrance's sky: at 0.7 times the camera's position, raised by 80.
inline constexpr PetSky kEntranceSky = {"object_entrance_nc_sky_nc_sky", "texlist_al_stg_entrance_tex", 0.7f, 0.7f,
                                        80.0f};

// Where the sky stands for a camera at `camera`.
qzVector AL_SkyPlace(const PetSky& sky, const qzVector& camera);
// Draws the sky round the camera being drawn, with its texture list (from
// the pet texture registry, else the data library) when there is one.
// Nothing without the tree or a camera.
void AL_DrawSky(const PetSky& sky);
