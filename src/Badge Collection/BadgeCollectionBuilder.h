#pragma once

class BadgeCollection;

// The badge collection screen of the game scene, on a canvas of its own.
BadgeCollection* BuildBadgeCollection();
