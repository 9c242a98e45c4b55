/* Identifiers shared by the game's code and its resource script (orvelin.rc, compiled on
 * Windows). Plain preprocessor definitions, so that the resource compiler reads them too. */
#ifndef ORVELIN_RESOURCE_H
#define ORVELIN_RESOURCE_H

#define IDM_EXIT 40003 /* File → Exit, the low word of WM_COMMAND's wParam */

#endif /* ORVELIN_RESOURCE_H */
