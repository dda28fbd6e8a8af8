#pragma once
// Forward declarations of the engine core's types, for headers that only name them.
namespace sv {
class Behaviour;
class Component;
class Content;
class GameObject;
class Object;
class Transform;
class TypeInfo;
class World;
template <class T>
class Describe;
template <class T>
class Ref;
}  // namespace sv
