#pragma once
// How the car's own components reach the level they drive in: the object tagged "MAIN"
// carries the driving levels' GameController or the hunting level's GameController2, and
// the player car of whichever it is is what these components read.
namespace sv {
class GameObject;
class World;
}  // namespace sv

namespace sv::game {

// The player car of the level controller on `main` (either kind); nullptr when `main`
// carries no controller or the controller has no car.
GameObject* levelPlayerCar(const GameObject& main);

// The player's car of the controller on the object tagged "MAIN"; nullptr, with a warning
// that names `who`, when there is no such object, controller or car.
GameObject* mainPlayerCar(World& world, const char* who);

}  // namespace sv::game
