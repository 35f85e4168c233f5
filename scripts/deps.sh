# The Debian packages the build and tests need.  Sourced by the scripts in this folder.
# Google Benchmark comes for both targets: libbenchmark-dev:i386 is the multiarch copy that the
# i386 build links (it installs beside the x86-64 one; dpkg needs the i386 architecture added).
# python3 writes the benchmark report (scripts/bench); pkg-config builds the examples against an
# install; python3-pytest runs the Python package's tests, and pip (with setuptools and wheel)
# installs it offline.
QV_PACKAGES=(g++ g++-multilib cmake make googletest libbenchmark-dev libbenchmark-dev:i386 clang
             libclang-rt-14-dev binutils valgrind python3 python3-pytest pkg-config
             python3-pip python3-setuptools python3-wheel)
# qvsheet reads workbooks with libzip (which inflates through zlib) and expat, on both targets;
# python3 writes its test books.
QV_PACKAGES+=(libzip-dev libzip-dev:i386 libexpat1-dev libexpat1-dev:i386 zlib1g-dev
              zlib1g-dev:i386)
# libgsf reads the compound files that hold .xls workbooks, on both targets.
QV_PACKAGES+=(libgsf-1-dev libgsf-1-dev:i386)
# GNU time measures the peak memory of whole processes in scripts/bench.
QV_PACKAGES+=(time)

qv_ensure_packages() {
  local missing=()
  for p in "${QV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "installing: ${missing[*]}"
    if [[ " ${missing[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      dpkg --add-architecture i386
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "missing Debian packages: ${missing[*]}" >&2
    if [[ " ${missing[*]}" == *":i386"* ]]; then
      echo "(the :i386 ones after: sudo dpkg --add-architecture i386 && sudo apt-get update)" >&2
    fi
    echo "install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
