# Bullet: only the collision, dynamics and maths libraries, in single precision.
build() {
  local b="$W/bullet"
  em_cmake "$1" "$b" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON
  cmake --build "$b" -j "$J" --target LinearMath BulletCollision BulletDynamics
  mkdir -p "$P/include/bullet"
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$P/include/bullet/" \;)
  find "$b" -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' |
    xargs -I{} cp {} "$P/lib/"
  cat >"$P/lib/pkgconfig/bullet.pc" <<PC
prefix=$P
Name: bullet
Description: Bullet physics (collision, dynamics, maths)
Version: 3.24
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${prefix}/include/bullet -I\${prefix}/include
PC
}
