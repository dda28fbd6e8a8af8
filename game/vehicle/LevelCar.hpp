#pragma once
// How the car's own components reach the level they drive in. The driving levels' controller
// is not in the game yet; in the hunting level the object tagged "MAIN" carries
// GameController2, and its player car and in-car flag are what these components read.
namespace sv {
class GameObject;
class World;
}  // namespace sv

namespace sv::game {

class GameController2;

// The level controller on the object tagged "MAIN", or nullptr (with a warning that names
// `who`) when there is no such object or it carries no controller.
GameController2* mainLevelController(World& world, const char* who);

// The player's car of that controller; nullptr (with the same warning) when there is none.
GameObject* mainPlayerCar(World& world, const char* who);

}  // namespace sv::game
