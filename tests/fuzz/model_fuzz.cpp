// Feeds arbitrary bytes to the model reader and walks the resulting mesh:
// nothing may be read outside the bytes, and no allocation may follow from a
// count the bytes cannot hold.
#include "engine/graphics/object3d.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    Object3D object;
    if (!object.parseModel(data, unsigned(size)))
        return 0;
    volatile float sum = object.extent();
    for (int i = 0; i < object.vertexCount(); ++i) {
        const Vertex& v = object.vertex(unsigned(i));
        sum = sum + v.u + v.v + v.nx + v.ny + v.nz + v.x + v.y + v.z;
    }
    return 0;
}
