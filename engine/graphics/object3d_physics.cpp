// object3d_physics.cpp -- where a physics body's pose meets an object. Until
// rigid bodies are built no body can have been created, so objects keep
// their own position and rotation; the body type fills these two in.
#include "engine/graphics/object3d.h"

bool Object3D::hasCreatedBody() const { return false; }

// No body can have been created yet: there is no pose to take.
void Object3D::applyBodyPose() {}
