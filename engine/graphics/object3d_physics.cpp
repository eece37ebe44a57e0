// object3d_physics.cpp -- where a physics body's pose meets an object. Until
// rigid bodies are built no body can have been created, so objects keep
// their own position and rotation; the body type fills these in.
#include "engine/graphics/object3d.h"

bool Object3D::hasCreatedBody() const { return false; }
