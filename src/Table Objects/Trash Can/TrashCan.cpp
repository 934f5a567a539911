#include "Table Objects/Trash Can/TrashCan.h"

#include "Save System/SaveData.h"
#include "engine/core/GameObject.h"

bool TrashCan::IsDead() {
    SaveData* save = SaveData::HasSaveFileLoaded() ? SaveData::Current() : nullptr;
    return save && save->layerOne.trashCanDead;
}

bool TrashCan::IsActive() {
    TrashCan* t = Current();
    return t && t->gameObject()->activeInHierarchy() && !IsDead();
}
