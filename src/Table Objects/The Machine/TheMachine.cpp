#include "Table Objects/The Machine/TheMachine.h"

float TheMachine::IncomeMult() {
    return 1.0f;
}

bool TheMachine::TryConsumeSoul() {
    return false;
}
