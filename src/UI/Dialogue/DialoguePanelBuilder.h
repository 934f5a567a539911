#pragma once

class DialogueManager;
class Phone;

// The story calls' screen: a canvas above the table's HUD with the dimming backdrop and the speech
// panel along the bottom, right of the shop, and the dialogue manager that drives them and `phone`.
DialogueManager* BuildDialoguePanel(Phone* phone);
