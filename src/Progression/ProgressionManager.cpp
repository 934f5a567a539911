#include "Progression/ProgressionManager.h"

void ProgressionManager::LoadData() {}
