// Multisampling by renderer: off where the CPU rasterises, as asked on a GPU.
#include "engine/render/antialias.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

// A renderer name and whether it should count as software.
struct RendererCase {
    const char* name;  ///< as GL_RENDERER reads
    bool software;
};

class MultisamplesByRenderer : public testing::TestWithParam<RendererCase> {};

TEST_P(MultisamplesByRenderer, a_software_renderer_draws_without_multisampling) {
    const RendererCase& c = GetParam();
    EXPECT_EQ(eng::softwareRenderer(c.name), c.software);
    // With 4 samples asked for, "softpipe" must get 0 and a GeForce 4.
    EXPECT_EQ(eng::multisamplesFor(c.name, 4), c.software ? 0 : 4);
}

// The names overlap on purpose: a Radeon string contains "LLVM" and an Intel one "Mesa", so
// neither word alone may mark a renderer as software. An empty name counts as hardware.
INSTANTIATE_TEST_SUITE_P(
    Renderers, MultisamplesByRenderer,
    testing::Values(RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                    RendererCase{"softpipe", true},
                    RendererCase{"Mesa X11 / Software Rasterizer", true},
                    RendererCase{"Microsoft Basic Render Driver", true},
                    RendererCase{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                    RendererCase{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                    RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                    RendererCase{"", false}),
    testsupport::caseNames([](const RendererCase& c) {
        // An empty renderer name would leave the case without a readable name.
        return std::string(*c.name ? c.name : "no_renderer_name");
    }));

// Asking for 0 and 8 shows that the 4 above was the request passed through and not a fixed answer.
TEST(MultisamplesByRenderer, a_hardware_renderer_keeps_what_is_asked) {
    EXPECT_EQ(eng::multisamplesFor("NVIDIA GeForce RTX 3060/PCIe/SSE2", 0), 0);
    EXPECT_EQ(eng::multisamplesFor("NVIDIA GeForce RTX 3060/PCIe/SSE2", 8), 8);
}

}  // namespace
