// vertex.h -- the interleaved vertex every mesh is made of: texture
// coordinates, normal, position; eight floats in OpenGL's T2F_N3F_V3F order.
#pragma once

struct Vertex {
    float u = 0, v = 0;
    float nx = 0, ny = 0, nz = 0;
    float x = 0, y = 0, z = 0;
};

static_assert(sizeof(Vertex) == 32, "meshes are handed to OpenGL as packed T2F_N3F_V3F");
