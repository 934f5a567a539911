#pragma once

class Phone;

// Puts the phone on the table's right rim, between the trash can and the machine, always shown, and
// builds the story calls' screen that rings it.
Phone* BuildPhone();
