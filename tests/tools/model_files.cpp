// The small models of the tools' tests, in the object data format.
#include "tools/model_files.h"

#include "tools/tool_run.h"

namespace pvtest {

// Each object starts with a *name line. A count comes before its materials, its vertices and its
// faces. Each face line gives its vertex count, that many vertex indices, then a material index.
const char kCubeObject[] = R"(*cube
; materials: red, blue
2
220 40 30 0.6
40 90 230 0.2
8
-50 -50 -50   50 -50 -50   50 50 -50   -50 50 -50
-50 -50 50    50 -50 50    50 50 50    -50 50 50
6
4 4 5 6 7 0
4 0 3 2 1 0
4 0 1 5 4 1
4 2 3 7 6 1
4 1 2 6 5 0
4 0 4 7 3 0
)";

const char kPyramidObject[] = R"(*pyramid
1
60 200 90 0.5
5
-40 -40 0   40 -40 0   40 40 0   -40 40 0   0 0 80
5
4 0 3 2 1 0
3 0 1 4 0
3 1 2 4 0
3 2 3 4 0
3 3 0 4 0
)";

const char kSlabObject[] = R"(*slab
2
230 210 60 0.0
150 60 200 1.0
8
-20 -90 -10   20 -90 -10   20 90 -10   -20 90 -10
-20 -90 10    20 -90 10    20 90 10    -20 90 10
6
4 4 5 6 7 1
4 0 3 2 1 1
4 0 1 5 4 0
4 2 3 7 6 0
4 1 2 6 5 0
4 0 4 7 3 0
)";

// Its one face names vertex index 3, but only indices 0 to 2 exist.
const char kBrokenObject[] = R"(*broken
1
255 0 0 0.5
3
0 0 0   0 100 0   0 0 100
1
3 0 1 3 0
)";

void WriteModelFile(const std::string &path, const std::string &text) {
    WriteText(path, text);
}

}  // namespace pvtest
