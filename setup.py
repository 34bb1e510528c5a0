"""Builds the Python package timeconv: the pure-Python half from python/timeconv and the compiled
module timeconv._timeconv with CMake (the project's own build, TIMECONV_BUILD_PYTHON=ON, for the
interpreter running this), so that the module is the one the project's tests check. See
pyproject.toml and docs/python.md."""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(timeconv VERSION ([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        configure = ["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DTIMECONV_BUILD_TESTS=OFF",
                     "-DTIMECONV_BUILD_PYTHON=ON", f"-DPython_EXECUTABLE={sys.executable}"]
        try:
            import pybind11

            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for pybind11-dev's own configuration
        subprocess.run(configure, check=True, stdin=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build, "--target", "_timeconv", "-j", str(min(os.cpu_count() or 1, 8))],
                       check=True, stdin=subprocess.DEVNULL)
        built = os.path.join(build, "python", "timeconv", os.path.basename(self.get_ext_filename(ext.name)))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=version(),
    packages=["timeconv"],
    package_dir={"": "python"},
    package_data={"timeconv": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("timeconv._timeconv", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
    # Beside the CMake build folders (/build*/), not inside build/ where the project's own build may be.
    options={"build": {"build_base": "build-pip"}},
)
