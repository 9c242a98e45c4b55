// Assimp scene to triangle mesh: node transforms, winding, and the materials' colour and
// highlight in the object data format's terms.
#include "scene_reader.h"

#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>

namespace pvimport {
namespace {

// A material colour channel 0..1 as a byte.
uint8_t ChannelByte(float value) {
    const double clamped = std::clamp(static_cast<double>(value), 0.0, 1.0);
    return static_cast<uint8_t>(std::lround(clamped * 255.0));
}

// The format's highlight is the strength h of a fixed-exponent highlight term, h (H.n)^40, so
// it takes the source's peak specular brightness: the brightest channel of the specular
// colour times the specular strength. A Phong exponent of 0 means no highlight at all (what
// exporters write for fully rough surfaces). Physically based sources without a specular
// colour give 1 - roughness.
double HighlightOf(const aiMaterial &material) {
    float shininess = 0.0f;
    const bool hasShininess = material.Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS;
    if (hasShininess && shininess <= 0.0f) return 0.0;
    aiColor3D specular;
    if (material.Get(AI_MATKEY_COLOR_SPECULAR, specular) == AI_SUCCESS) {
        float strength = 1.0f;
        material.Get(AI_MATKEY_SHININESS_STRENGTH, strength);
        const double peak = std::max({specular.r, specular.g, specular.b}) * strength;
        return std::clamp(peak, 0.0, 1.0);
    }
    float roughness = 1.0f;
    if (material.Get(AI_MATKEY_ROUGHNESS_FACTOR, roughness) == AI_SUCCESS) {
        return std::clamp(1.0 - roughness, 0.0, 1.0);
    }
    return 0.0;
}

Material MaterialOf(const aiMaterial &source) {
    Material material;
    aiString name;
    if (source.Get(AI_MATKEY_NAME, name) == AI_SUCCESS) material.name = name.C_Str();
    // Assimp's own default material is this grey; formats without colours get it too.
    aiColor4D diffuse(0.6f, 0.6f, 0.6f, 1.0f);
    if (source.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) != AI_SUCCESS) {
        source.Get(AI_MATKEY_BASE_COLOR, diffuse);
    }
    material.red = ChannelByte(diffuse.r);
    material.green = ChannelByte(diffuse.g);
    material.blue = ChannelByte(diffuse.b);
    material.highlight = HighlightOf(source);
    return material;
}

// Row-major 4x4 affine transform in double.
struct Transform {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Transform From(const aiMatrix4x4 &a) {
        Transform t;
        const float *rows[3] = {&a.a1, &a.b1, &a.c1};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) t.m[r][c] = rows[r][c];
        }
        return t;
    }
    Transform Then(const Transform &inner) const {  // this * inner
        Transform out;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                double sum = c == 3 ? m[r][3] : 0.0;
                for (int k = 0; k < 3; ++k) sum += m[r][k] * inner.m[k][c];
                out.m[r][c] = sum;
            }
        }
        return out;
    }
    Vec3 Apply(const aiVector3D &p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    double Determinant() const {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }
};

Vec3 ToVec3(const aiVector3D &v) {
    return {v.x, v.y, v.z};
}

// True when the file's normals at all three corners point against the winding: the source
// then says the front is the other side (an STL facet normal, say, with its corners listed
// the wrong way round). Missing or zero normals leave the winding in charge.
bool NormalsDisagree(const aiMesh &mesh, const aiFace &face) {
    if (!mesh.HasNormals()) return false;
    const Vec3 p0 = ToVec3(mesh.mVertices[face.mIndices[0]]);
    const Vec3 p1 = ToVec3(mesh.mVertices[face.mIndices[1]]);
    const Vec3 p2 = ToVec3(mesh.mVertices[face.mIndices[2]]);
    const Vec3 winding = Cross(p1 - p0, p2 - p0);
    for (int k = 0; k < 3; ++k) {
        if (Dot(winding, ToVec3(mesh.mNormals[face.mIndices[k]])) >= 0.0) return false;
    }
    return true;
}

class SceneWalker {
public:
    SceneWalker(const aiScene &scene, TriangleMesh &out, SourceCounts &counts)
        : scene_(scene), out_(out), counts_(counts) {}

    void Walk(const aiNode &node, const Transform &parent) {
        const Transform here = parent.Then(Transform::From(node.mTransformation));
        for (unsigned k = 0; k < node.mNumMeshes; ++k) {
            AddMesh(*scene_.mMeshes[node.mMeshes[k]], here);
        }
        for (unsigned k = 0; k < node.mNumChildren; ++k) Walk(*node.mChildren[k], here);
    }

private:
    void AddMesh(const aiMesh &mesh, const Transform &transform) {
        ++counts_.meshes;
        counts_.vertices += mesh.mNumVertices;
        const auto base = static_cast<uint32_t>(out_.positions.size());
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            out_.positions.push_back(transform.Apply(mesh.mVertices[v]));
        }
        // A mirroring transform turns anticlockwise corners clockwise.
        const bool mirrored = transform.Determinant() < 0.0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace &face = mesh.mFaces[f];
            if (face.mNumIndices != 3) {
                ++counts_.otherFaces;
                continue;
            }
            const bool turned = NormalsDisagree(mesh, face);
            if (turned) ++counts_.turnedByNormal;
            Triangle triangle{
                {base + face.mIndices[0], base + face.mIndices[1], base + face.mIndices[2]},
                mesh.mMaterialIndex};
            if (turned != mirrored) std::swap(triangle.v[1], triangle.v[2]);
            out_.triangles.push_back(triangle);
            ++counts_.triangles;
        }
    }

    const aiScene &scene_;
    TriangleMesh &out_;
    SourceCounts &counts_;
};

}  // namespace

bool ReadScene(const std::string &path, const ReadOptions &options, TriangleMesh &mesh,
               SourceCounts &counts, std::string &error) {
    Assimp::Importer importer;
    // Points and lines are dropped by the importer; polygons arrive as triangles.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const aiScene *scene = importer.ReadFile(
        path, aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_ValidateDataStructure);
    if (scene == nullptr) {
        error = importer.GetErrorString();
        if (error.empty()) error = "not a model format that can be read";
        return false;
    }
    if (scene->mRootNode == nullptr) {
        error = "the file holds no scene";
        return false;
    }
    mesh = TriangleMesh{};
    counts = SourceCounts{};
    for (unsigned k = 0; k < scene->mNumMaterials; ++k) {
        mesh.materials.push_back(MaterialOf(*scene->mMaterials[k]));
    }
    // Turning +y up into +z up is the rotation by a quarter turn about +x.
    Transform root;
    if (options.yUp) {
        root.m[1][1] = 0.0, root.m[1][2] = -1.0;
        root.m[2][1] = 1.0, root.m[2][2] = 0.0;
    }
    SceneWalker(*scene, mesh, counts).Walk(*scene->mRootNode, root);
    // A scene without materials still needs one for its triangles.
    if (mesh.materials.empty()) mesh.materials.push_back(MaterialOf(aiMaterial()));
    for (Triangle &triangle : mesh.triangles) {
        if (triangle.material >= mesh.materials.size()) triangle.material = 0;
    }
    return true;
}

}  // namespace pvimport
