/*
 * Both button targets open the same page and drop OpenNeedCubePage's success result.
 */
#include "app/startup/cube_pop_up_manager.h"

#include "app/startup/need_cube_page.h"

void CubePopUpManager::OpenTryCubePage() { FlennCube::OpenNeedCubePage(); }

void CubePopUpManager::OpenBuyCubePage() { FlennCube::OpenNeedCubePage(); }
