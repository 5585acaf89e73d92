/*
 * Asset paths relative to the data folder, built once at static initialisation. The entries keep
 * start-up order and each file's own letter case (cache.png and Cache.png both appear), so an
 * in-order comparison must match exactly.
 */
#include "game_pictures.h"

namespace testsupport {

const std::vector<std::string> kStartupImages = {
    "Images/main.png",
    "Images/chargement.png",
    "Splash/kestrin.png",
    "Splash/valmoor.png",
    "Splash/tarsque.png",
    "Images/touches.png",
    "Armes/357magnum.png",
    "Armes/uzi.png",
    "Armes/m16.png",
    "Armes/machinegun.png",
    "Ennemis/basic.png",
    "Ennemis/prof.png",
    "Ennemis/female.png",
    "Ennemis/hardone.png",
    "Niveaux/1/Background.jpg",
    "Niveaux/1/cache.png",
    "Niveaux/2/Background.jpg",
    "Niveaux/2/cache.png",
    "Niveaux/5/Background.jpg",
    "Niveaux/5/cache.png",
    "Niveaux/8/Background.jpg",
    "Niveaux/8/Cache.png",
    "Images/death.png",
    "Images/magazine.png",
    "Images/tir.png",
};

}  // namespace testsupport
