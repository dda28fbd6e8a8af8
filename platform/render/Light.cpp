/*
 * Enters each light in its world's Render on awake and takes it out on destroy, and lists the
 * fields that can be set from outside.
 */
#include "platform/render/Light.hpp"

#include "platform/core/Register.hpp"
#include "platform/render/Render.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Light)

void Light::describe(Describe<Light>& d) {
  d.field("lightType", &Light::lightType)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle);
}

void Light::awake() { Render::of(world()).add(*this); }
void Light::onDestroy() { Render::of(world()).remove(*this); }

}  // namespace sv
