#pragma once

// Accepted and ignored: the desktop has no clocks to set.
int scePowerSetClockFrequency(int cpu, int ram, int bus);
