#pragma once

namespace eng {
class GameObject;
}
class SaveDataPanel;

// The save export and import panel of the settings: a hint line, the export button, the import
// hold button and a close button, over the settings' frame.
class SaveDataPanelBuilder {
public:
    static constexpr float IMPORT_HOLD_SECONDS = 2.0f;

    // `frame`: the settings' frame; the panel is returned active, the settings hide it on start.
    static SaveDataPanel* Build(eng::GameObject* frame);
};
