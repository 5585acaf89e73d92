#pragma once

// Returns at the start of the next vertical blank (60 a second).
int sceDisplayWaitVblankStart();
