// material.cpp -- material defaults and the clamped terms.
#include "engine/graphics/material.h"

#include "engine/graphics/texture.h"

namespace {
// 0..1, with NaN taken as 0.
float unitRange(float v)
{
    // Every comparison with NaN is false, so this catches negatives and NaN alike: -0.5 and NaN
    // give 0, while 1.7 falls through and gives 1.
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}
} // namespace

void Material::reset()
{
    texture_ = nullptr;
    colour_.set(1, 1, 1);
    ambient_.set(0.2f, 0.2f, 0.2f);
    diffuse_.set(0.8f, 0.8f, 0.8f);
    specular_.set(0, 0, 0);
    emission_.set(0, 0, 0);
    roughness_ = 0;
    alpha_ = 1;
    blending_ = Blending::Blend;
}

void Material::setTexture(Texture* texture)
{
    // The texture is uploaded only when it has not been yet, so a texture shared by many materials
    // is sent once; a null texture is stored as it is.
    if (texture && !texture->isUploaded())
        texture->uploadToGl();
    texture_ = texture;
}

void Material::setAlpha(float alpha) { alpha_ = unitRange(alpha); }

void Material::setRoughness(float roughness) { roughness_ = unitRange(roughness); }

const Material& Material::defaultMaterial()
{
    // Built once, on the first call, by the default constructor, which runs reset().
    static const Material material;
    return material;
}
