// A story call on the real screen: the phone at the table's rim and the speech panel over the table.
#include <gtest/gtest.h>

#include <cstdio>

#include "Table Objects/Phone/Phone.h"
#include "UI/Dialogue/DialogueManager.h"
#include "engine/render/RenderPipeline.h"
#include "sdl/SdlGameScene.h"

namespace {

TEST(DialogueRender, ACallShowsItsPanelOverTheTable) {
    SdlGameScene scene("scratch-table-dialogue");
    ASSERT_TRUE(scene.Ok());
    // Past the scene's wipe.
    scene.Frames(150);
    DialogueManager* dm = DialogueManager::Current();
    Phone* phone = Phone::Current();
    ASSERT_TRUE(dm && phone);
    dm->QueueDialogue("firstLoan", false, nullptr, false);
    for (int i = 0; i < 600 && !phone->IsRinging(); ++i) scene.Frames(1);
    ASSERT_TRUE(phone->IsRinging());
    scene.Frames(20);  // the handset up in its ring
    EXPECT_TRUE(scene.Capture("scratch-table-ringing.png"));
    phone->PickupCall();
    scene.Frames(120);
    EXPECT_TRUE(DialogueManager::IsActive());
    EXPECT_TRUE(scene.Capture("scratch-table-dialogue.png"));
}

}  // namespace
