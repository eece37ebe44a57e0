// material.h -- a drawable's surface: colour and alpha, the fixed-function
// ambient, diffuse, specular and emission terms, roughness and a texture the
// caller owns.
#pragma once
#include "engine/core/vector3d.h"

class Texture;

// How a material's pixels meet what is already drawn behind them.
enum class Blending {
    // Mixed by their alpha: the default.
    Blend,
    // Written over it unmixed: for pictures without transparent texels drawn
    // at alpha 1, the same pixels without reading the frame back.
    Opaque,
    // Mixed by their alpha, texels of alpha 0 skipped: the same pixels for
    // mostly empty pictures (pages of text) at a fraction of the work. The
    // skipped texels leave no depth behind, so a farther picture drawn later
    // shows through them.
    SkipClear,
};

class Material {
public:
    // White, alpha 1, blended, ambient 0.2, diffuse 0.8, no specular or
    // emission, no texture.
    Material() { reset(); }
    // Back to the defaults; the texture is the caller's and is not freed.
    void reset();

    void setColour(const Math::Vector3D& rgb) { colour_ = rgb; }
    void setAmbient(const Math::Vector3D& rgb) { ambient_ = rgb; }
    void setDiffuse(const Math::Vector3D& rgb) { diffuse_ = rgb; }
    void setSpecular(const Math::Vector3D& rgb) { specular_ = rgb; }
    void setEmission(const Math::Vector3D& rgb) { emission_ = rgb; }
    // Stores the texture (null allowed), uploading it first when it has not
    // been: this needs the OpenGL context.
    void setTexture(Texture* texture);
    // Held to 0..1; NaN gives 0.
    void setAlpha(float alpha);
    // Held to 0..1; NaN gives 0.
    void setRoughness(float roughness);
    void setBlending(Blending blending) { blending_ = blending; }

    Math::Vector3D colour() const { return colour_; }
    Math::Vector3D ambient() const { return ambient_; }
    Math::Vector3D diffuse() const { return diffuse_; }
    Math::Vector3D specular() const { return specular_; }
    Math::Vector3D emission() const { return emission_; }
    float alpha() const { return alpha_; }
    float roughness() const { return roughness_; }
    // The OpenGL shininess of this roughness: (1 - roughness) * 128.
    float shininess() const { return (1.0f - roughness_) * 128.0f; }
    Texture* texture() const { return texture_; }
    Blending blending() const { return blending_; }

    // The material drawn when an object has none (the defaults above).
    static const Material& defaultMaterial();

private:
    Texture* texture_ = nullptr;
    Math::Vector3D colour_, ambient_, diffuse_, specular_, emission_;
    float roughness_ = 0;
    float alpha_ = 1;
    Blending blending_ = Blending::Blend;
};
