// The root of the model's object tree: every event's Sender is a TObject, so a handler can
// find out what fired it with dynamic_cast.
#pragma once

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};
