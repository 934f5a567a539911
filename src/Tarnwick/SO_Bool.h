#pragma once

// A settings asset holding one switch.
struct SO_Bool {
    bool isOn = false;
};
