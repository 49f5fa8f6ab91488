#pragma once

// One finger (or the mouse) on the screen. Locations are design points, y up.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;

    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    // Movement since the previous event of this touch.
    Vec2 getDelta() const { return _location - _previousLocation; }

    // Begins a touch at `location`: previous and start are the same point.
    void begin(int id, const Vec2& location);
    void moveTo(const Vec2& location);

private:
    int _id = 0;
    Vec2 _location;
    Vec2 _previousLocation;
    Vec2 _startLocation;
};

}  // namespace engine
