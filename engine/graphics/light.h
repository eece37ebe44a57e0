// light.h -- the eight fixed-function lights, numbered 1 to 8, and the one
// switch for lighting as a whole. The frame set-up sends them to OpenGL.
#pragma once
#include "engine/core/vector3d.h"

class Light {
public:
    Light() = default;

    // Light n for n from 1 to 8; any other n gives light 1.
    static Light& get(int n);
    static int count() { return 8; }
    static void setLightingEnabled(bool on);
    static bool lightingEnabled();

    // Colours are three floats from 0 to 1.
    void setAmbient(const Math::Vector3D& rgb) { ambient_ = rgb; }
    void setDiffuse(const Math::Vector3D& rgb) { diffuse_ = rgb; }
    // Kept for callers; never sent to OpenGL.
    void setSpecular(const Math::Vector3D& rgb) { specular_ = rgb; }
    // A direction when the light is directional.
    void setPosition(const Math::Vector3D& position) { position_ = position; }
    Math::Vector3D ambient() const { return ambient_; }
    Math::Vector3D diffuse() const { return diffuse_; }
    Math::Vector3D specular() const { return specular_; }
    Math::Vector3D position() const { return position_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setDirectional(bool on) { directional_ = on; }
    bool isDirectional() const { return directional_; }

    // Sends the switch and the eight lights: every light is disabled, then the
    // enabled ones are set and enabled again. Nothing but the switch when it is off.
    static void sendAll();

private:
    Math::Vector3D position_;
    Math::Vector3D ambient_{1, 1, 1};
    Math::Vector3D diffuse_{1, 1, 1};
    Math::Vector3D specular_{1, 1, 1};
    bool directional_ = true;
    bool enabled_ = false;
};
