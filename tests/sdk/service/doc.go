// Package service holds the generated service client packages.
package service
