#pragma once
// Forward declarations of the vehicle package's components, for headers that only hold
// references to them.
namespace sv {
class CarCamera;
class CarController;
class CarPaint;
class CarUserControl;
}  // namespace sv
