/* Resource ids shared by the resource script and the program. */
#pragma once

#define LUMORA_ICON_GROUP 1
#define LUMORA_VERSION_RECORD 1
#define LUMORA_MANIFEST 1
#define LUMORA_LOGO_BITMAP 100
