// 4x4 float matrices of the render glue (row-major float[16], row vectors):
// set, vector product, transpose, cofactor inverse and scale.
#pragma once

void QXVMtx44Set(float out[16], const float values[16]);
// out = v (row vector) × m; out may be v.
void QXVVec4MulMtx44(float out[4], const float v[4], const float m[16]);
void QXVMtx44Transpose(float out[16], const float in[16]);
// Cofactor inverse; a matrix whose determinant is at most 2^-23 in magnitude
// gives the identity. out may be in.
void QXVMtx44Inverse(float out[16], const float in[16]);
void QXVMtx44Scale(float out[16], const float in[16], float s);
