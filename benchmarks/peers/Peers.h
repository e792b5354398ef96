/*
 * Header-only builders that load a Soup into CGAL's Surface_mesh or an OpenMesh mesh. Each
 * reserves storage, adds every point as a vertex and keeps the returned handles in a vector
 * indexed like soup.points. It then adds each triangle through those handles.
 */
#ifndef LUMIVAR_BENCHMARKS_PEERS_H
#define LUMIVAR_BENCHMARKS_PEERS_H

// The half-edge libraries a user would pick instead of this one for the
// same jobs, each built from the same triangle list: add the vertices, then
// the faces. Compiled only where the benchmark build found them
// (LUMIVAR_HAVE_CGAL, LUMIVAR_HAVE_OPENMESH).

#include "PeerInput.h"

#include <memory>

#if LUMIVAR_HAVE_CGAL
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/subdivision_method_3.h>
#endif

#if LUMIVAR_HAVE_OPENMESH
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Subdivider/Uniform/CatmullClarkT.hh>
#include <OpenMesh/Tools/Subdivider/Uniform/LoopT.hh>
#include <OpenMesh/Tools/Subdivider/Uniform/ModifiedButterFlyT.hh>
#endif

namespace peers {

#if LUMIVAR_HAVE_CGAL
using CgalKernel = CGAL::Simple_cartesian<double>;
using CgalMesh = CGAL::Surface_mesh<CgalKernel::Point_3>;

inline std::unique_ptr<CgalMesh> buildCgal(const Soup &soup)
{
  auto mesh = std::make_unique<CgalMesh>();
  // Edges are reserved at 3/2 per triangle, the count for a closed triangle mesh where each edge
  // borders two faces; 128000 triangles reserve 192000 edges.
  mesh->reserve(CgalMesh::size_type(soup.points.size()),
                CgalMesh::size_type(soup.triangles.size() * 3 / 2),
                CgalMesh::size_type(soup.triangles.size()));
  std::vector<CgalMesh::Vertex_index> vertex;
  vertex.reserve(soup.points.size());
  for (const Vec3 &p : soup.points)
    vertex.push_back(mesh->add_vertex(CgalKernel::Point_3(p[0], p[1], p[2])));
  // The handle vector maps soup point indices to mesh vertices, so each triangle's indices must
  // lie within soup.points.
  for (const Triangle &t : soup.triangles)
    mesh->add_face(vertex[size_t(t[0])], vertex[size_t(t[1])], vertex[size_t(t[2])]);
  return mesh;
}
#endif

#if LUMIVAR_HAVE_OPENMESH
using OmTriMesh = OpenMesh::TriMesh_ArrayKernelT<>;
using OmPolyMesh = OpenMesh::PolyMesh_ArrayKernelT<>;

// One template serves both OmTriMesh and OmPolyMesh, whose Point is built from three coordinates.
template <class Mesh>
std::unique_ptr<Mesh> buildOpenMesh(const Soup &soup)
{
  auto mesh = std::make_unique<Mesh>();
  mesh->reserve(soup.points.size(), soup.triangles.size() * 3 / 2, soup.triangles.size());
  std::vector<typename Mesh::VertexHandle> vertex;
  vertex.reserve(soup.points.size());
  for (const Vec3 &p : soup.points)
    vertex.push_back(mesh->add_vertex(typename Mesh::Point(p[0], p[1], p[2])));
  for (const Triangle &t : soup.triangles)
    mesh->add_face(vertex[size_t(t[0])], vertex[size_t(t[1])], vertex[size_t(t[2])]);
  return mesh;
}
#endif

} // namespace peers

#endif // LUMIVAR_BENCHMARKS_PEERS_H
