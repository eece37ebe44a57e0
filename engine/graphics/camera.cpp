// camera.cpp -- the current camera and its transform.
#include "engine/graphics/camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
Camera* g_current = nullptr;
}

void Camera::makeCurrent() { g_current = this; }
Camera* Camera::current() { return g_current; }

void Camera::applyCurrent()
{
    const Camera* c = g_current;
    if (c == nullptr)
        return;
    if (c->lookAt_) {
        gluLookAt(c->eye_.x, c->eye_.y, c->eye_.z, c->center_.x, c->center_.y, c->center_.z, c->up_.x, c->up_.y,
                  c->up_.z);
        return;
    }
    glRotatef(c->center_.x, 1, 0, 0);
    glRotatef(c->center_.y, 0, 1, 0);
    glRotatef(c->center_.z, 0, 0, 1);
    // Not negated: a view moved to the right takes a negative x.
    glTranslatef(c->eye_.x, c->eye_.y, c->eye_.z);
}

void Camera::pushCurrent()
{
    glPushMatrix();
    applyCurrent();
}
