#pragma once
#include <string>

// A sprite of the registry by name: where its file is. The renderer turns it into a texture; until then
// this is all a sprite is to the game code.
struct SpriteRef {
    std::string name;
    std::string path;  // the file under the assets folder (.svg or .png)
};

// A cosmetic animation set by name (a JSON description of frames beside the sprites).
struct AnimationSetRef {
    std::string name;
    std::string path;
};

// A ticket template: the registered scene template that builds the card.
struct TicketPrefabRef {
    std::string name;
    std::string templateName;
};
