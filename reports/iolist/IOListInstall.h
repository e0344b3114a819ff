#pragma once

// Makes the terminals' IO lists available to the set-up window.
void InstallIOListGenerator();
